#pragma once
// The entries of one folder for the file browser's views: the parent entry "../" (not at the
// file system's root nor at `rootpath`), then the folders, then the files, each group by name.
#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class FolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE set_path NOTIFY path_changed)
    // File name patterns shown ("*.png"); empty: every file.
    Q_PROPERTY(QStringList filters READ filters WRITE set_filters NOTIFY filters_changed)
    Q_PROPERTY(bool filter_dirs READ filter_dirs WRITE set_filter_dirs NOTIFY filter_dirs_changed)
    Q_PROPERTY(bool show_hidden READ show_hidden WRITE set_show_hidden NOTIFY show_hidden_changed)
    // Folder above which browsing stops (null or empty: none).
    Q_PROPERTY(QVariant rootpath READ rootpath WRITE set_rootpath NOTIFY rootpath_changed)
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsDirRole, SizeRole, IsParentRole };

    explicit FolderModel(QObject* parent = nullptr);

    QString path() const { return m_path; }
    void set_path(const QString& path);
    QStringList filters() const { return m_filters; }
    void set_filters(const QStringList& filters);
    bool filter_dirs() const { return m_filter_dirs; }
    void set_filter_dirs(bool on);
    bool show_hidden() const { return m_show_hidden; }
    void set_show_hidden(bool on);
    QVariant rootpath() const { return m_rootpath; }
    void set_rootpath(const QVariant& rootpath);
    int count() const { return int(m_entries.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The name of entry i (for tests and the views), "" out of range.
    Q_INVOKABLE QString name_at(int i) const;
    Q_INVOKABLE void reload();

    // A file size as the views show it: "%1.0f" and the unit ("512 B", "2 KB").
    static QString nice_size(qint64 bytes);

signals:
    void path_changed();
    void filters_changed();
    void filter_dirs_changed();
    void show_hidden_changed();
    void rootpath_changed();
    void count_changed();

private:
    struct Entry
    {
        QString name;
        QString path;
        bool is_dir;
        QString size;
        bool is_parent;
    };
    bool matches(const QString& name) const;

    QString m_path = QStringLiteral("/");
    QStringList m_filters;
    bool m_filter_dirs = false;
    bool m_show_hidden = false;
    QVariant m_rootpath;
    QList<Entry> m_entries;
};

}  // namespace brimla::uix
