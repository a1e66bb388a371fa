#pragma once
// The file browser's place tree ("Locations": "Favorites", "Libraries", "Computer" and their
// folders), flattened into the rows a view shows: a node's children show while it is open.
#include "uix/file/file_chooser_rules.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace brimla::uix {

class LinkTreeModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The home folder the user folder comes from (the system's by default).
    Q_PROPERTY(QString home_dir READ home_dir WRITE set_home_dir NOTIFY home_dir_changed)
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    enum Role { TextRole = Qt::UserRole + 1, PathRole, DepthRole, IsOpenRole, SelectableRole, HasPathRole };

    explicit LinkTreeModel(QObject* parent = nullptr);
    ~LinkTreeModel() override;

    QString home_dir() const { return m_home; }
    void set_home_dir(const QString& home);
    int count() const { return int(m_rows.size()); }
    // Where the drives come from (file_chooser::get_drives by default).
    void set_drive_source(std::function<QList<file_chooser::Place>()> source);
    // Mobile platforms list neither "Libraries" nor "Computer".
    void set_mobile(bool mobile) { m_mobile = mobile; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Builds the tree: favorites is a list of [path, name] pairs.
    Q_INVOKABLE void fill_tree(const QVariant& favorites);
    // Rebuilds "Favorites" only.
    Q_INVOKABLE void set_favorites(const QVariant& favorites);
    Q_INVOKABLE void reload_drives();
    // Opens or closes the node of a row; the first opening lists its sub-folders.
    Q_INVOKABLE void toggle(int row);
    // The row of the first node with this text (-1: none), for tests and callers.
    Q_INVOKABLE int row_of(const QString& text) const;
    Q_INVOKABLE QString text_at(int row) const;
    Q_INVOKABLE QString path_at(int row) const;

signals:
    void home_dir_changed();
    void count_changed();

private:
    struct Node;
    Node* add_child(Node* parent, const QString& text, const QString& path, bool open, bool selectable);
    void fill_favorites(Node* favorites, const QVariant& list);
    void trigger_populate(Node* node);
    void rebuild_rows();
    QString user_folder() const;

    QString m_home;
    bool m_mobile;
    std::function<QList<file_chooser::Place>()> m_drive_source;
    std::unique_ptr<Node> m_root;
    Node* m_favorites = nullptr;
    Node* m_computer = nullptr;
    std::vector<Node*> m_rows;
};

}  // namespace brimla::uix
