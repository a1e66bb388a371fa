/*
 * Holds the tab labels as a flat list that QML views can follow. Each change of the list goes
 * through insert_from_right() or remove_at(), which wrap it in the model's begin and end calls and
 * then emit count_changed.
 */
#include "app/main_frame/tab_list_model.h"

#include <algorithm>

namespace brimla {

TabListModel::TabListModel(QObject *parent) : QAbstractListModel(parent) {}

// A flat list has no children, so a valid parent has no rows.
int TabListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TabListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Tab &tab = m_tabs.at(index.row());
    switch (role) {
    case NameRole:
        return tab.name;
    case TextRole:
        return tab.text;
    case IconRole:
        return tab.icon;
    default:
        return {};
    }
}

// Delegates reach the values by these names; renaming one breaks the QML that uses it.
QHash<int, QByteArray> TabListModel::roleNames() const
{
    return {{NameRole, "name"}, {TextRole, "text"}, {IconRole, "icon"}};
}

int TabListModel::index_of(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (m_tabs.at(i).name == name)
            return i;
    return -1;
}

// Unlike at(), the three getters for QML accept any index and give an empty string outside the
// list.
QString TabListModel::name_at(int i) const
{
    return i >= 0 && i < count() ? m_tabs.at(i).name : QString();
}

QString TabListModel::text_at(int i) const
{
    return i >= 0 && i < count() ? m_tabs.at(i).text : QString();
}

QString TabListModel::icon_at(int i) const
{
    return i >= 0 && i < count() ? m_tabs.at(i).icon : QString();
}

QStringList TabListModel::names() const
{
    QStringList out;
    for (const Tab &t : m_tabs)
        out << t.name;
    return out;
}

void TabListModel::append(const Tab &tab)
{
    insert_from_right(tab, 0);
}

int TabListModel::insert_from_right(const Tab &tab, int index_from_right)
{
    // With 5 tabs, 2 from the right gives row 3. The clamp keeps odd input inside the list: 9
    // gives row 0 and -1 gives row 5.
    const int row = std::clamp(count() - index_from_right, 0, count());
    beginInsertRows(QModelIndex(), row, row);
    m_tabs.insert(row, tab);
    endInsertRows();
    emit count_changed();
    return row;
}

bool TabListModel::remove_at(int i)
{
    if (i < 0 || i >= count())
        return false;
    // Views must be told before the row disappears, hence the range check ahead of this call.
    beginRemoveRows(QModelIndex(), i, i);
    m_tabs.removeAt(i);
    endRemoveRows();
    emit count_changed();
    return true;
}

} // namespace brimla
