/*
 * Exercises list and scroll views in windows of their own, feeding them mouse drags, wheel steps,
 * touch points and property changes, then checking scroll positions, counters and pixels. Each
 * test builds its harness as a local, so its scene ends with it. Pull to refresh and paging share
 * the SCENE list, whose handlers merely count calls; the other tests bring small scenes of their
 * own. Paging also swaps in a manual clock, so its delay passes only when the test advances it.
 */
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// 40 rows of 50 give 2000 of content in a 500 high view, and the scroll positions in the tests
// rely on these sizes. Paging stays out of the pull tests, which never set more_content_to_load.
const char* SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 500
    property alias list: list
    property int reloads: 0
    property int pages: 0
    DynamicReloadRecycleView {
        id: list
        anchors.fill: parent
        model: 40
        delegate: Rectangle {
            required property int index
            width: ListView.view.width; height: 50
            color: index % 2 ? "steelblue" : "slategray"
        }
        onReload: parent.reloads++
        load_more_callback: function() { parent.pages++ }
    }
}
)";

// Drags with the mouse from `from` down by `dy` in small steps, optionally keeping the button down.
void drag(QWindow* w, QPoint from, int dy, bool release = true)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // About 5 pixels a step, at least one step: a pull of 300 takes 60 moves. Flickable views need
    // a run of moves to recognise a drag.
    const int steps = std::max(1, std::abs(dy) / 5);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the integer steps even and makes the last one land
        // exactly on dy.
        QTest::mouseMove(w, from + QPoint(0, dy * i / steps), 5);
    }
    // With the button kept down the view stays pulled, so the caller can inspect it, and must then
    // send the release itself.
    if (release)
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, dy));
}

}  // namespace

class TestLists : public QObject
{
    Q_OBJECT

private slots:
    void pull_to_refresh_data()
    {
        QTest::addColumn<int>("pull");
        QTest::addColumn<int>("reloads");
        // Beyond its top the list moves half as far as the finger.
        QTest::newRow("short pull") << 130 << 0;
        // At half speed 300 could move the list up to 150, past the threshold of 100, whereas 130
        // gives at most 65 and must not reload.
        QTest::newRow("long pull") << 300 << 1;
    }
    void pull_to_refresh()
    {
        QFETCH(int, pull);
        QFETCH(int, reloads);
        RenderHarness h(QSize(300, 500));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* list = root->property("list").value<QQuickItem*>();
        drag(h.window(), QPoint(150, 100), pull, false);
        const double progress = list->property("reload_trigger_progress").toDouble();
        // Flickable reports an overshoot beyond the top as a negative number, so the sign is
        // turned to get a distance.
        const double overshoot = -list->property("verticalOvershoot").toDouble();
        auto* indicator = list->findChild<QQuickItem*>("reload_indicator");
        QVERIFY(indicator);
        if (reloads == 0) {
            QVERIFY(progress > 0.1 && progress < 1.0);
            // The indicator fades in with the pull, its opacity being the same number as the
            // progress.
            QCOMPARE(indicator->opacity(), progress);
            QVERIFY(list->findChild<QQuickItem*>("reload_arrow")->isVisible());
        } else {
            // Held at the 100 dp threshold, spinner in place of the arrow.
            QCOMPARE(progress, 1.0);
            // The pull alone would carry the list further than this, so the check shows that the
            // overshoot is capped.
            QVERIFY(std::abs(overshoot - 100.0) < 1.0);
            QVERIFY(list->findChild<QQuickItem*>("reload_spinner")->isVisible());
            QVERIFY(!list->findChild<QQuickItem*>("reload_arrow")->isVisible());
            const QImage shot = h.grab_window();
            const QRect spot = RenderHarness::item_rect(indicator);
            QVERIFY(RenderHarness::count_color(shot, QColor(255, 255, 255), 60, spot) > 20);
        }
        // Released where the drag ended, so the release adds no movement of its own.
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(150, 100 + pull));
        // Compared without waiting: the reload must be raised by the release itself, not once the
        // list has sprung back.
        QCOMPARE(root->property("reloads").toInt(), reloads);
        QTRY_COMPARE(list->property("reload_trigger_progress").toDouble(), 0.0);
        // At rest contentY equals originY, which a ListView doesn't promise to be 0.
        QTRY_VERIFY(std::abs(list->property("contentY").toDouble() - list->property("originY").toDouble()) < 0.5);
        // Checked a second time after the list has settled, because the way back must not raise
        // another reload.
        QCOMPARE(root->property("reloads").toInt(), reloads);
    }

    void load_more_near_the_end()
    {
        ManualClock clock(10.0);
        // Installed before the scene is created, so the list uses this clock from the start. The
        // block below ends the harness while the clock is still in place.
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(300, 500));
            QQuickItem* root = h.show(SCENE);
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            auto* list = root->property("list").value<QQuickItem*>();
            // 40 rows of 50: 2000 tall in a 500 view. At 1200 the end is 300 below the view.
            list->setProperty("more_content_to_load", true);
            list->setProperty("contentY", 1000.0);
            // At 1000 there are 2000 - 1000 - 500 = 500 left below the view. Advancing 0.2 is
            // longer than the delay tested further down, so a pending request would have shown
            // itself.
            clock.advance(0.2);
            QCOMPARE(root->property("pages").toInt(), 0);  // 500 away: not near enough
            list->setProperty("contentY", 1200.0);
            // Two moves in quick succession, with 300 and then 290 left, must lead to a single
            // request.
            list->setProperty("contentY", 1210.0);
            clock.advance(0.05);
            QCOMPARE(root->property("pages").toInt(), 0);
            // 0.05 + 0.06 = 0.11 seconds have passed since the moves. Together with the check
            // above, this places the delay between 0.05 and 0.11.
            clock.advance(0.06);
            QCOMPARE(root->property("pages").toInt(), 1);
            // While a page loads, nothing more is asked for.
            list->setProperty("loading", true);
            list->setProperty("contentY", 1220.0);
            clock.advance(0.2);
            QCOMPARE(root->property("pages").toInt(), 1);
            // The page arrives: rows below, the visible rows stay where they were.
            QQuickItem* before = nullptr;
            // itemAt takes content coordinates, so y is the scroll position plus 10. 1230 falls in
            // row 24, which covers 1200 to 1250.
            QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, before), Q_ARG(qreal, 150),
                                      Q_ARG(qreal, 1220 + 10));
            QVERIFY(before);
            const QRect shown = RenderHarness::item_rect(before);
            const int shown_index = before->property("index").toInt();
            list->setProperty("model", 50);
            list->setProperty("loading", false);
            // Lays the new rows out now and not at the next frame, so the comparisons below need
            // no wait.
            QMetaObject::invokeMethod(list, "forceLayout");
            // The list stays where it was: the row shown there before is still shown there.
            QCOMPARE(list->property("contentY").toDouble(), 1220.0);
            QQuickItem* after = nullptr;
            QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, after), Q_ARG(qreal, 150),
                                      Q_ARG(qreal, 1220 + 10));
            QVERIFY(after);
            // Both the index and the place on screen must match; contentY alone could stay equal
            // while other rows moved under it.
            QCOMPARE(after->property("index").toInt(), shown_index);
            QCOMPARE(RenderHarness::item_rect(after), shown);
            // At the very top nothing is asked for, however short the content.
            list->setProperty("model", 3);
            QMetaObject::invokeMethod(list, "refresh_from_data");
            list->setProperty("contentY", 0.0);
            clock.advance(0.2);
            QCOMPARE(root->property("pages").toInt(), 1);
            // Empty data scrolls to the top.
            list->setProperty("model", 40);
            // Scrolled away from the top first, or the check after emptying the model would pass
            // without any scrolling.
            list->setProperty("contentY", 800.0);
            list->setProperty("model", 0);
            QMetaObject::invokeMethod(list, "refresh_from_data");
            QCOMPARE(list->property("contentY").toDouble(), list->property("originY").toDouble());
        }
        Clock::set_default_clock(nullptr);
    }

    void spinner_and_scroll_container()
    {
        RenderHarness h(QSize(300, 300));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 300
    property alias spinner: spinner
    property alias scroller: scroller
    GifProgressSpinner { id: spinner }
    ScrollContainer {
        id: scroller
        x: 0; y: 0; width: 100; height: 300
        Rectangle { width: 100; height: 1000; color: "dimgray" }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* spinner = root->property("spinner").value<QQuickItem*>();
        QCOMPARE(spinner->width(), 75.0);
        // The window's pixels run from 0 to 299, and the integer middle of that range is 149.
        QCOMPARE(RenderHarness::item_rect(spinner).center(), QPoint(149, 149));
        // Waits for the animation to be loaded; more than one frame means there is something to
        // play.
        QTRY_VERIFY(spinner->property("frameCount").toInt() > 1);
        QVERIFY(spinner->property("playing").toBool());
        QCOMPARE(spinner->opacity(), 1.0);
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), QColor(255, 255, 255), 40,
                                               RenderHarness::item_rect(spinner)) > 20);
        spinner->setProperty("spinning", false);
        // Turning spinning off must both stop playback and hide the item, so no frames are run
        // unseen.
        QVERIFY(!spinner->property("playing").toBool());
        QCOMPARE(spinner->opacity(), 0.0);
        // One wheel step moves 114.
        auto* scroller = root->property("scroller").value<QQuickItem*>();
        // An angle delta of -120 is one notch of a common wheel, turned down. The point x = 50
        // lies inside the 100 wide scroller and clear of the centred spinner.
        QWheelEvent wheel(QPointF(50, 150), QPointF(50, 150), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(h.window(), &wheel);
        QTRY_COMPARE(scroller->property("contentY").toDouble(), 114.0);
    }

    void the_scroll_bar_shows_only_while_the_content_overflows()
    {
        RenderHarness h(QSize(300, 300));
        // Laid out views: their height arrives after they are made.
        QQuickItem* root = h.show(R"(
import QtQuick
import QtQuick.Layouts
import Brimla.Uix
Item {
    width: 300; height: 300
    property alias tall_content: tall_content
    ColumnLayout {
        width: 100; height: 300
        ScrollContainer {
            Layout.fillWidth: true; Layout.fillHeight: true
            Rectangle { width: 60; height: 100; color: "dimgray" }
        }
    }
    ColumnLayout {
        x: 150; width: 100; height: 300
        ScrollContainer {
            Layout.fillWidth: true; Layout.fillHeight: true
            Rectangle { id: tall_content; width: 60; height: 1000; color: "dimgray" }
        }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // The 20 dp bar runs down the right edge, beside the 60 dp content.
        const QRect fits_strip(80, 0, 20, 300);
        // The second column spans x 150 to 249, so its bar takes the last 20 pixels from 230.
        // Content ends at 210 and can't reach into the strip.
        const QRect tall_strip(230, 0, 20, 300);
        auto bar_pixels = [&](const QImage& shot, const QRect& strip) {
            // Counts what is not black: a strip holds 20 * 300 = 6000 pixels, and with no bar all
            // of them show the black background, giving 0.
            return strip.width() * strip.height() - RenderHarness::count_color(shot, Qt::black, 4, strip);
        };
        // The style fades the bar in when it turns on.
        QImage shot;
        // Each retry grabs a new image and leaves it in shot for the next check. The extra
        // parentheses keep the comma from splitting the macro's argument.
        QTRY_VERIFY((shot = h.grab_window(), bar_pixels(shot, tall_strip) > 500));
        // Taken from the same image in which the other bar is visible, so 0 here doesn't come from
        // looking before a fade-in.
        QCOMPARE(bar_pixels(shot, fits_strip), 0);
        // Content that shrinks to fit takes its bar away at once.
        root->property("tall_content").value<QQuickItem*>()->setHeight(100);
        // One grab without a retry: a bar that faded out slowly would still be seen.
        shot = h.grab_window();
        QCOMPARE(bar_pixels(shot, tall_strip), 0);
        QCOMPARE(bar_pixels(shot, fits_strip), 0);
    }

    void zoom_scroll_view_leaves_the_wheel_to_its_content()
    {
        RenderHarness h(QSize(300, 300));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 300
    property alias view: view
    property int zooms: 0
    ZoomScrollView {
        id: view
        anchors.fill: parent
        Rectangle {
            width: 300; height: 900; color: "dimgray"
            WheelHandler { onWheel: (event) => zooms++ }
        }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* view = root->property("view").value<QQuickItem*>();
        QCOMPARE(view->property("contentHeight").toReal(), 900.0);
        QWheelEvent wheel(QPointF(150, 150), QPointF(150, 150), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(h.window(), &wheel);
        QTRY_COMPARE(root->property("zooms").toInt(), 1);
        // Gives a late or animated scroll time to show, since an immediate 0 would prove little.
        QTest::qWait(50);
        QCOMPARE(view->property("contentY").toReal(), 0.0);
        // A one-finger drag still scrolls it.
        drag(h.window(), QPoint(150, 250), -150);
        // The exact distance depends on how much of the drag is spent on recognising it, so the
        // check asks only for a clear movement out of the 600 available.
        QTRY_VERIFY(view->property("contentY").toReal() > 20);
    }

    void zoom_scroll_view_leaves_two_fingers_to_its_content()
    {
        RenderHarness h(QSize(300, 300));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    width: 300; height: 300
    property alias view: view
    property int pinches: 0
    ZoomScrollView {
        id: view
        anchors.fill: parent
        Rectangle {
            width: 300; height: 900; color: "dimgray"
            PinchHandler { target: null; onActiveChanged: if (active) scene.pinches++ }
        }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* view = root->property("view").value<QQuickItem*>();
        QPointingDevice* device = QTest::createTouchDevice();
        // The touch sequence is sent when the temporary is destroyed at the end of the statement,
        // so both presses arrive in one event.
        QTest::touchEvent(h.window(), device).press(0, QPoint(100, 100)).press(1, QPoint(200, 100));
        QCOMPARE(view->property("touches").toInt(), 2);
        // Scrolling is switched off while two fingers are down, which leaves the gesture to the
        // PinchHandler in the content.
        QVERIFY(!view->property("interactive").toBool());
        // The fingers spread from 100 to 180 apart while both travel 80 down, so the gesture holds
        // a pinch as well as a movement that could have scrolled the view.
        for (int i = 1; i <= 10; ++i)
            QTest::touchEvent(h.window(), device).move(0, QPoint(100 - 4 * i, 100 + 8 * i))
                .move(1, QPoint(200 + 4 * i, 100 + 8 * i));
        QTest::touchEvent(h.window(), device).release(0, QPoint(60, 180)).release(1, QPoint(240, 180));
        QCOMPARE(view->property("touches").toInt(), 0);
        // Lifting both fingers must give scrolling back, otherwise the view would stay stuck after
        // the first pinch.
        QVERIFY(view->property("interactive").toBool());
        QCOMPARE(view->property("contentY").toReal(), 0.0);
        QVERIFY(root->property("pinches").toInt() >= 1);
    }

    void selection_rows()
    {
        RenderHarness h(QSize(300, 300));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 300
    property alias list: list
    property alias orphan: orphan
    SelectableRecycleBoxLayout {
        id: list
        anchors.fill: parent
        model: 5
        delegate: SelectableRecycleDataViewBase {
            required property int index
            row_index: index
            width: 300; height: 40
            selected: ListView.view.selected_nodes.indexOf(index) >= 0
        }
    }
    SelectableRecycleDataViewBase { id: orphan; row_index: 7; _layout: null }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* list = root->property("list").value<QQuickItem*>();
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 2));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "toggle_selection");
        // The row changes the list's selected_nodes and not its own flag. Its selected property is
        // bound to that array, so it turns true only if the list announces the change.
        QCOMPARE(list->property("selected_nodes").toList(), (QVariantList{2}));
        QVERIFY(row->property("selected").toBool());
        QMetaObject::invokeMethod(row, "toggle_selection");
        QVERIFY(list->property("selected_nodes").toList().isEmpty());
        // Must be registered before the call. Qt Test fails the test if the expected warning never
        // arrives, so this also checks that a row without a layout warns, naming its row_index 7.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "SelectableRecycleDataViewBase: Widget at index 7 has no parent during toggle_selection"));
        QMetaObject::invokeMethod(root->property("orphan").value<QObject*>(), "toggle_selection");
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
