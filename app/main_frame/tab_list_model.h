#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The tabs of the main frame in the order the tab bar shows them, left to right.
class TabListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TabListModel)
    QML_UNCREATABLE("the main frame's tabs")
    Q_PROPERTY(int count READ count NOTIFY count_changed)
public:
    struct Tab
    {
        QString name; // screen name: "HOME", "EVENTS", "TRACKS", "EVENT", "USER", "DASHBOARD"
        QString text; // label text
        QString icon; // Material Design icon name, or empty
    };
    enum Role { NameRole = Qt::UserRole + 1, TextRole, IconRole };

    explicit TabListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_tabs.size()); }
    const Tab &at(int i) const { return m_tabs.at(i); }
    int index_of(const QString &name) const;
    Q_INVOKABLE QString name_at(int i) const;
    Q_INVOKABLE QStringList names() const;
    Q_INVOKABLE QString text_at(int i) const;
    Q_INVOKABLE QString icon_at(int i) const;

    void append(const Tab &tab);
    // Inserts at a position counted from the right end of the tab bar (0: last).
    int insert_from_right(const Tab &tab, int index_from_right);
    // Takes the tab at row i out; false for a row that is not there.
    bool remove_at(int i);

signals:
    void count_changed();

private:
    QList<Tab> m_tabs;
};

} // namespace brimla
