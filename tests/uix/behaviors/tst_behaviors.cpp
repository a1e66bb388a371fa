/*
 * Drives hover tracking and auto-hide fading through QML scenes in a harness window, with time
 * moved by hand on one manual clock. The hover tests show a scene, register a HoverManager with
 * its window, move the pointer, then read counters that the QML handlers increment. The auto-hide
 * tests use no manager and read the behavior's state and the bar's opacity instead. The clock must
 * be advanced for re-dispatch, timeouts and fades to happen, so the order of moves and advances is
 * what each expectation rests on.
 */
#include "uix/behaviors/auto_hide_behavior.h"
#include "uix/behaviors/hover_manager.h"
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// Rows that count their hover events.
const char* HOVER_QML = R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    component Counter: Rectangle {
        property int enters: 0
        property int leaves: 0
        property int updates: 0
        color: "gray"
        HoverBehavior.onHover_enter: enters++
        HoverBehavior.onHover_leave: leaves++
        HoverBehavior.onHover_update: updates++
    }
    Counter { objectName: "a"; x: 0; y: 0; width: 100; height: 100 }
    Counter { objectName: "b"; x: 150; y: 0; width: 100; height: 100 }
    Counter { objectName: "under"; x: 0; y: 150; width: 100; height: 100
        Counter { objectName: "disabled"; enabled: false; width: 100; height: 100 }
    }
    Counter { objectName: "self"; x: 150; y: 150; width: 100; height: 100
        HoverBehavior.hover_mode: "self"
        Counter { objectName: "inner"; width: 50; height: 50 }
    }
}
)";

// Two 50-pixel rows fit the 100-pixel view. With contentY at 50, row1 takes y 0..50, where row0
// was before.
const char* LIST_QML = R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    ListView {
        objectName: "list"
        x: 0; y: 0; width: 200; height: 100
        clip: true
        MotionCollideBehavior.enabled: true
        model: 20
        delegate: Rectangle {
            required property int index
            objectName: "row" + index
            width: 200; height: 50
            property int enters: 0
            property int leaves: 0
            HoverBehavior.onHover_enter: enters++
            HoverBehavior.onHover_leave: leaves++
        }
    }
}
)";

// Depth-first search over visual children rather than QObject children, which is how it reaches
// delegates inside a ListView. The first match wins; root must not be null.
QQuickItem* find_item(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find_item(child, name))
            return found;
    return nullptr;
}

// Gives -1 for an item that isn't found, so a check against 0 also proves that the item exists. A
// misspelt property still reads as 0.
int prop(QQuickItem* root, const char* name, const char* property)
{
    QQuickItem* item = find_item(root, QLatin1String(name));
    return item ? item->property(property).toInt() : -1;
}

// Qt drops a move to the position the pointer has already: step aside first then.
void move(QWindow* window, QPoint pos)
{
    // Static, so it carries over from one test to the next, even though each has its own window.
    static QPoint last(-1, -1);
    // One test ends at (50, 50) and the next starts there: the pointer goes to (51, 50) first.
    // That extra move is delivered too and can add to an update count.
    if (pos == last)
        QTest::mouseMove(window, pos + QPoint(1, 0));
    QTest::mouseMove(window, pos);
    last = pos;
}

} // namespace

class TestBehaviors : public QObject {
    Q_OBJECT

private slots:
    // Behaviors created from QML are given no clock by the tests; installing the default is what
    // lets advance() drive them.
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup() { Clock::set_default_clock(nullptr); }

    void hover_enter_update_and_leave()
    {
        RenderHarness h;
        QQuickItem* root = h.show(HOVER_QML);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // Declared after the harness, so it is destroyed first, while the window it is registered
        // with still exists.
        HoverManager manager(1.0 / 30.0, nullptr, &m_clock);
        manager.register_window(h.window());

        move(h.window(), QPoint(50, 50));
        QCOMPARE(prop(root, "a", "enters"), 1);
        auto* a = find_item(root, "a");
        QVERIFY(HoverBehavior::of(a)->hovered());
        // Still inside a, which spans 0..100, so this counts as an update and not as a second
        // enter.
        move(h.window(), QPoint(60, 50));
        QCOMPARE(prop(root, "a", "updates"), 1);
        // A resting pointer is delivered again with the same position: no update.
        m_clock.advance(0.2);
        QCOMPARE(prop(root, "a", "updates"), 1);
        QCOMPARE(prop(root, "a", "enters"), 1);
        // Moving onto b: a leaves, b enters.
        move(h.window(), QPoint(200, 50));
        QCOMPARE(prop(root, "a", "leaves"), 1);
        QCOMPARE(prop(root, "b", "enters"), 1);
        QVERIFY(!HoverBehavior::of(a)->hovered());
        // Leaving the window: every hovered item gets its leave.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(h.window(), &leave);
        QCOMPARE(prop(root, "b", "leaves"), 1);
        // Several 1/30 s intervals pass. If the old position were still re-dispatched after the
        // leave, b would count a second enter.
        m_clock.advance(0.2);
        QCOMPARE(prop(root, "b", "enters"), 1);
    }

    void disabled_items_swallow_hover_and_self_mode_keeps_it_from_children()
    {
        RenderHarness h;
        QQuickItem* root = h.show(HOVER_QML);
        QVERIFY(root);
        HoverManager manager(1.0 / 30.0, nullptr, &m_clock);
        manager.register_window(h.window());

        // The point lies in both "under" and the disabled child covering it. The child gets no
        // enter, and neither does the item beneath.
        move(h.window(), QPoint(50, 200));
        QCOMPARE(prop(root, "disabled", "enters"), 0);
        QCOMPARE(prop(root, "under", "enters"), 0);

        // Inside inner (150..200 on both axes) as well as self; the "self" mode decides which of
        // the two is entered.
        move(h.window(), QPoint(160, 160));
        QCOMPARE(prop(root, "self", "enters"), 1);
        QCOMPARE(prop(root, "inner", "enters"), 0);
    }

    void hover_follows_content_scrolled_under_a_still_pointer()
    {
        RenderHarness h;
        QQuickItem* root = h.show(LIST_QML);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        HoverManager manager(1.0 / 30.0, nullptr, &m_clock);
        manager.register_window(h.window());
        auto* list = find_item(root, "list");

        move(h.window(), QPoint(100, 25));
        QCOMPARE(prop(root, "row0", "enters"), 1);
        // The list scrolls by one row (as a wheel would) while the pointer stays put.
        list->setProperty("contentY", 50);
        QCOMPARE(prop(root, "row1", "enters"), 0);
        // One full dispatch interval: the manager looks again at the resting position (100, 25),
        // now covered by row1.
        m_clock.advance(1.0 / 30.0);
        QCOMPARE(prop(root, "row0", "leaves"), 1);
        QCOMPARE(prop(root, "row1", "enters"), 1);
    }

    void wheel_rechecks_hover_and_clipped_rows_get_nothing()
    {
        RenderHarness h;
        QQuickItem* root = h.show(LIST_QML);
        QVERIFY(root);
        // No re-dispatch from the clock: only the wheel's own check.
        HoverManager manager(-1, nullptr, &m_clock);
        manager.register_window(h.window());
        auto* list = find_item(root, "list");

        move(h.window(), QPoint(100, 25));
        QCOMPARE(prop(root, "row0", "enters"), 1);
        list->setProperty("contentY", 50);
        m_clock.advance(1.0);
        QCOMPARE(prop(root, "row1", "enters"), 0); // nothing without re-dispatch
        // Both deltas are zero, so the event itself scrolls nothing and contentY stays at 50; only
        // the hover check it triggers matters.
        QWheelEvent wheel(QPointF(100, 25), QPointF(100, 25), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(h.window(), &wheel);
        // The check runs once the scroll is applied: on the next turn of the clock.
        QCOMPARE(prop(root, "row1", "enters"), 0);
        // Runs what is already due without letting time pass.
        m_clock.advance(0);
        QCOMPARE(prop(root, "row1", "enters"), 1);
        QCOMPARE(prop(root, "row0", "leaves"), 1);

        // Below the list's visible area the rows (row3 lies at y 100..150) see nothing.
        move(h.window(), QPoint(100, 125));
        QCOMPARE(prop(root, "row3", "enters"), 0);
        QCOMPARE(prop(root, "row1", "leaves"), 1);
    }

    void stopped_manager_delivers_nothing()
    {
        RenderHarness h;
        QQuickItem* root = h.show(HOVER_QML);
        QVERIFY(root);
        HoverManager manager(1.0 / 30.0, nullptr, &m_clock);
        manager.register_window(h.window());
        manager.unregister_window();
        // The point is inside a, so an enter would be counted if the window were still watched.
        move(h.window(), QPoint(50, 50));
        QCOMPARE(prop(root, "a", "enters"), 0);
        QCOMPARE(m_clock.pending(), 0);
    }

    // The state has three values: unset before any interaction or timeout, then true, then false.
    // The item handed over is "first", but its parent, the bar, is what fades.
    void auto_hide_fades_the_option_bar()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    Rectangle {
        id: gauge
        objectName: "gauge"
        width: 200; height: 200
        color: "gray"
        property var active: AutoHideWidgetBehavior.active_interaction
        Row {
            objectName: "bar"
            Rectangle { id: first; width: 20; height: 20 }
        }
        Component.onCompleted: gauge.AutoHideWidgetBehavior._set_parent_widget_to_fade(first)
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* gauge = find_item(root, "gauge");
        auto* bar = find_item(root, "bar");
        auto* behavior = AutoHideWidgetBehavior::of(gauge, false);
        QVERIFY(behavior);
        QCOMPARE(behavior->target_widget_to_fade(), bar);
        QCOMPARE(bar->opacity(), 0.0); // transparent from the start
        QVERIFY(!behavior->active_interaction().isValid());

        // The pointer enters the gauge: fade in over 0.1 s.
        move(h.window(), QPoint(50, 50));
        QCOMPARE(behavior->active_interaction(), QVariant(true));
        // Halfway through the fade; the wide bounds leave room for an easing curve.
        m_clock.advance(0.05);
        QVERIFY(bar->opacity() > 0.2 && bar->opacity() < 0.8);
        m_clock.advance(0.06);
        QCOMPARE(bar->opacity(), 1.0);
        // Each move inside restarts the 2 s.
        m_clock.advance(1.5);
        move(h.window(), QPoint(60, 50));
        // 3.4 s after entering but only 1.9 s after the last move, so the state holds only if that
        // move restarted the wait.
        m_clock.advance(1.9);
        QCOMPARE(behavior->active_interaction(), QVariant(true));
        QCOMPARE(bar->opacity(), 1.0);
        // A move outside the gauge is no interaction; 2 s after the last one it fades out in 0.25 s.
        move(h.window(), QPoint(300, 250));
        // 1.9 + 0.11 = 2.01 s since the last move inside. Had the outside move counted, the state
        // would still be true.
        m_clock.advance(0.11);
        QCOMPARE(behavior->active_interaction(), QVariant(false));
        m_clock.advance(0.125);
        QVERIFY(bar->opacity() > 0.2 && bar->opacity() < 0.8);
        m_clock.advance(0.13);
        QCOMPARE(bar->opacity(), 0.0);

        // A press inside counts as interaction too; after disabling, nothing does.
        QTest::mousePress(h.window(), Qt::LeftButton, {}, QPoint(40, 40));
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(behavior->active_interaction(), QVariant(true));
        // Lets the 0.1 s fade-in finish, so the opacity kept after disabling is 1.
        m_clock.advance(0.2);
        behavior->disable_interaction_behavior();
        // Far beyond the 2 s wait plus the 0.25 s fade-out, so a timer left running would show.
        m_clock.advance(5);
        QCOMPARE(behavior->active_interaction(), QVariant(true));
        QCOMPARE(bar->opacity(), 1.0); // keeps its last opacity
    }

    // The binding on active creates the behavior, which starts the wait without any pointer event.
    // The state is unset at 1.9 s and false at 2.1 s.
    void auto_hide_goes_false_two_seconds_after_construction()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item { width: 100; height: 100; property var active: AutoHideWidgetBehavior.active_interaction }
)");
        QVERIFY(root);
        m_clock.advance(1.9);
        QVERIFY(!root->property("active").isValid());
        m_clock.advance(0.2);
        QCOMPARE(root->property("active"), QVariant(false));
    }

    void auto_hide_on_a_non_item_is_refused()
    {
        QObject plain;
        // Must precede the constructor, which logs the message; the test fails if this exact text
        // never arrives.
        QTest::ignoreMessage(QtCriticalMsg,
                             "AutoHideWidgetBehavior: Expected instance of EventDispatcher, got QObject instead.");
        AutoHideWidgetBehavior behavior(&plain, &m_clock);
        QVERIFY(!behavior.tracking());
    }

private:
    // Shared by all tests and never reset, so they rely on elapsed time, not on absolute time.
    ManualClock m_clock;
};

// Supplies main(). The moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TestBehaviors)
#include "tst_behaviors.moc"
