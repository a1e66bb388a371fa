/*
 * Answers the main frame's questions about its screens from one ordered list of rows. The row
 * order carries meaning: fixed_tabs() returns names in that order, and page_insert_index() derives
 * a page tab's place from it. Lookups are linear and by exact name.
 */
#include "app/main_frame/screen_table.h"

namespace brimla {

// The pointer leads into the table's own list, so it must not be kept across a change of the
// table. Null means the name is unknown, and callers check for it.
const ScreenEntry *ScreenTable::find(const QString &name) const
{
    for (const ScreenEntry &entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

bool ScreenTable::set_component(const QString &name, const QUrl &component)
{
    for (ScreenEntry &entry : m_entries)
        if (entry.name == name) {
            entry.component = component;
            return true;
        }
    return false;
}

QStringList ScreenTable::fixed_tabs() const
{
    QStringList names;
    for (const ScreenEntry &entry : m_entries)
        if (!entry.page_tab)
            names << entry.name;
    return names;
}

int ScreenTable::page_insert_index(const QString &name, const QSet<QString> &built) const
{
    int after = 0;
    bool found = false;
    // Only built page tabs below the named row count. With USER and DASHBOARD built, EVENT gets 2
    // and so lands left of both; DASHBOARD, the last row, gets 0. An unknown name also gets 0.
    for (const ScreenEntry &entry : m_entries) {
        if (entry.name == name)
            found = true;
        else if (found && entry.page_tab && built.contains(entry.name))
            ++after;
    }
    return after;
}

// Values follow the field order of ScreenEntry, so a field added in the middle shifts them all.
// The selection strings must equal property names of AppMainFrame, including the leading
// underscore.
ScreenTable default_screen_table()
{
    // The screens of the service (home, events, tracks, event and user pages) and the
    // dashboard register their components here as they are built.
    return ScreenTable({
        {QStringLiteral("HOME"), QString(), QStringLiteral("account"), false,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/home/HomeScreen.qml")), {}, {}, {}},
        {QStringLiteral("EVENTS"), QStringLiteral("Events"), QString(), false,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/events/EventsScreen.qml")),
         QStringLiteral("_view_events_type"), QStringLiteral("switch_to"), {}},
        {QStringLiteral("TRACKS"), QStringLiteral("Tracks"), QString(), false,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/tracks/TracksScreen.qml")),
         QStringLiteral("_selected_venue_uri"), QStringLiteral("venue_uri"), QStringLiteral("show_search")},
        {QStringLiteral("EVENT"), QStringLiteral("Event"), QString(), true,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/events/EventScreen.qml")),
         QStringLiteral("_selected_event_uri"), QStringLiteral("event_uri"), {}},
        {QStringLiteral("USER"), QStringLiteral("Profile"), QString(), true,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/users/UserScreen.qml")),
         QStringLiteral("_selected_user_uri"), QStringLiteral("user_uri"), {}},
        {QStringLiteral("DASHBOARD"), QStringLiteral("Dashboard"), QStringLiteral("play-box"), true,
         QUrl(QStringLiteral("qrc:/qt/qml/Brimla/Dashboard/screen/DashboardScreen.qml")),
         QStringLiteral("_selected_eventdevice_uri"), QStringLiteral("add_eventdevice"), {}},
    });
}

} // namespace brimla
