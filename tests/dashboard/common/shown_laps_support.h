#pragma once

// The set-up of the dashboard tests that show the laps list on a manual clock, and what
// they do with its rows.
#include "core/quick/item_tree.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/laps/laps_list_view.h"

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace brimla::dashboard_testing {

// For initTestCase(): the log installed, with a history deep enough for a whole test.
inline void keep_test_log()
{
    Logger::install();
    Logger::set_history_limit(200000);
}

// For init() and cleanup(): each test function runs on `clock`, with a fresh log history.
inline void start_on_clock(ManualClock &clock)
{
    Clock::set_default_clock(&clock);
    Logger::clear_history();
}
inline void end_on_clock()
{
    Clock::set_default_clock(nullptr);
}

// The index of the row of the lap numbered so; -1 when no row shows it.
inline int row_of_lap(const LapsListRows &list_rows, int number)
{
    const auto &rows = list_rows.rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].lap && rows[i].lap->lap_number.toInt() == number)
            return i;
    return -1;
}

// The check box of a row of the laps list (its look LapsList.qml), scrolled into view first;
// null while the row is not made.
inline QQuickItem *lap_check_box(LapsListView *laps, int row)
{
    QQuickItem *list = tree_find_item(laps, "objectName", QStringLiteral("laps_list"));
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* centre */));
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
        if (child->isVisible() && child->property("kind").isValid() && child->property("index").toInt() == row)
            return tree_find_item(child, "objectName", QStringLiteral("selected_checkbox"));
    return nullptr;
}

// A click at the middle of the item, as a person clicks.
inline void click_middle(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace brimla::dashboard_testing
