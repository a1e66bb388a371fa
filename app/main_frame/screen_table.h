#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace brimla {

// The main frame's screens, in the one order the tab bar shows them: the home tab, the
// fixed "Events" and "Tracks" tabs, then the page tabs (event page, user page, dashboard),
// which are added when first needed and always keep this order among themselves.
//
// Each row names the QML component that is the screen. A screen that is not built yet has
// no component: its tab stays empty. A later screen registers itself by giving its row a
// component (default_screen_table, screen_table.cpp); docs/app.md says what it receives.
struct ScreenEntry
{
    QString name;      // "HOME", "EVENTS", "TRACKS", "EVENT", "USER", "DASHBOARD"
    QString title;     // the tab label's text, or empty for an icon label
    QString icon;      // Material Design icon name of the label, or empty
    bool page_tab = false; // added the first time it is needed (else there from the start)
    QUrl component;    // the screen's QML component; empty: not built yet
    // The frame's selection that follows this screen: every assignment of the frame's
    // property `selection` is handed to the screen's `selection_target` (a property, or a
    // function called with the value), also when the same value is chosen again.
    QString selection;
    QString selection_target;
    // Called on the screen when it is built without a selection (e.g. "show_search").
    QString without_selection;
};

class ScreenTable
{
public:
    ScreenTable() = default;
    explicit ScreenTable(QList<ScreenEntry> entries) : m_entries(std::move(entries)) {}

    const QList<ScreenEntry> &entries() const { return m_entries; }
    const ScreenEntry *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }
    // Registers (or replaces) the component of a screen; false for a name the table lacks.
    bool set_component(const QString &name, const QUrl &component);

    // The tabs that are there from the start, in tab-bar order.
    QStringList fixed_tabs() const;
    // Where a page tab goes, counted from the right end of the tab bar: the number of
    // page tabs after it in the table's order that are already built.
    int page_insert_index(const QString &name, const QSet<QString> &built) const;

private:
    QList<ScreenEntry> m_entries;
};

// The application's screens and their components.
ScreenTable default_screen_table();

} // namespace brimla
