/*
 * Shows the QML FlyinPanel in a real window and checks where its parts are drawn, how it slides
 * and who receives the pointer. The first child of the panel becomes the content and the second
 * the handle, which the tests tell apart by colour. Slides and delays run on the manual clock,
 * while resizes and repaints are awaited on the real event loop.
 */
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// A dashboard-like screen with the laps panel: 250 wide, as tall as the screen.
const char* SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    anchors.fill: parent
    property alias panel: panel
    property int clicks_behind: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks_behind++ }
    FlyinPanel {
        id: panel
        width: 250
        height: parent.height
        Rectangle { color: "#0000ff" }
        Rectangle { color: "#00ff00" }
    }
}
)";

}  // namespace

class TestFlyinPanel : public QObject
{
    Q_OBJECT

    ManualClock m_clock{50.0};

private slots:
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup() { Clock::set_default_clock(nullptr); }

    void slides_and_keeps_the_handle_visible()
    {
        // The harness is a local, so the window is gone before cleanup() takes the manual clock
        // away.
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* panel = root->property("panel").value<QQuickItem*>();
        auto* flyin = panel->findChild<QQuickItem*>("flyin");
        auto* content = panel->findChild<QQuickItem*>("content");
        QVERIFY(flyin && content);
        // Shown at first: flush with the right edge, content blue, handle green.
        QCOMPARE(RenderHarness::item_rect(flyin), QRect(950, 0, 250, 675));
        // The handle takes the first 20 of the 250 pixels, so the content starts at 950 + 20 = 970
        // and is 230 wide.
        QCOMPARE(RenderHarness::item_rect(content), QRect(970, 0, 230, 675));
        QImage shot = h.grab_window();
        // The content covers 230 x 675 = 155250 pixels and the handle area 20 x 100 = 2000. The
        // lower limits leave room for differences at the edges.
        QVERIFY(RenderHarness::count_color(shot, Qt::blue, 8, QRect(970, 0, 230, 675)) > 150000);
        // The handle is centred vertically: (675 - 100) / 2 is 287.5, so the sampled area starts
        // at y 287.
        QVERIFY(RenderHarness::count_color(shot, Qt::green, 8, QRect(950, 287, 20, 100)) > 1800);
        // With false the panel slides instead of jumping, so is_hidden changes only after 0.5 s.
        QMetaObject::invokeMethod(panel, "hide", Q_ARG(QVariant, false));
        m_clock.advance(0.25);
        QVERIFY(!panel->property("is_hidden").toBool());
        m_clock.advance(0.26);
        QVERIFY(panel->property("is_hidden").toBool());
        QCOMPARE(RenderHarness::item_rect(flyin).x(), 1180);
        // The window may need another frame after the clock step, so a new picture is grabbed on
        // each try until no blue is left.
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), Qt::blue, 8) == 0);
        shot = h.grab_window();
        QVERIFY(RenderHarness::count_color(shot, Qt::green, 8, QRect(1180, 287, 20, 100)) > 1800);
        // A resize keeps exactly the handle at the right edge.
        h.window()->resize(900, 675);
        // 900 - 20 = 880, the hidden position for the new width.
        QTRY_COMPARE(RenderHarness::item_rect(flyin).x(), 880);
        // Pressing the handle shows the panel again.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(890, 337));
        // The point pressed above, 890 / 337, is the middle of the handle, which now spans x 880
        // to 900. 0.51 s is enough for the whole slide back.
        m_clock.advance(0.51);
        QVERIFY(!panel->property("is_hidden").toBool());
        // Shown again, the panel is flush with the edge: 900 - 250 = 650, and 1000 - 250 = 750
        // after the next resize.
        QCOMPARE(RenderHarness::item_rect(flyin).x(), 650);
        h.window()->resize(1000, 675);
        QTRY_COMPARE(RenderHarness::item_rect(flyin).x(), 750);
    }

    void scheduled_hide_and_the_pointer()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* panel = root->property("panel").value<QQuickItem*>();
        QMetaObject::invokeMethod(panel, "show");
        m_clock.advance(0.3);
        QMetaObject::invokeMethod(panel, "schedule_hide");  // too soon after show
        // A hide that had been accepted would be over after 1.5 s, so 2 s prove that this one was
        // ignored.
        m_clock.advance(2.0);
        QVERIFY(!panel->property("is_hidden").toBool());
        QMetaObject::invokeMethod(panel, "schedule_hide");
        m_clock.advance(0.5);
        // The pointer over the panel keeps the hide away.
        QTest::mouseMove(h.window(), QPoint(1000, 300));
        // Both points lie inside the shown panel, which spans x 950 to 1200, so the pointer enters
        // it and then moves within it, half a second into the wait.
        QTest::mouseMove(h.window(), QPoint(1010, 310));
        m_clock.advance(2.0);
        QVERIFY(!panel->property("is_hidden").toBool());
        // Elsewhere it does not.
        QMetaObject::invokeMethod(panel, "schedule_hide");
        QTest::mouseMove(h.window(), QPoint(300, 300));
        // 1.51 s covers the 1 s wait and the 0.5 s slide.
        m_clock.advance(1.51);
        QVERIFY(panel->property("is_hidden").toBool());
        // A touch left of the panel is not taken by it.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(900, 300));
        // With the panel hidden only the handle remains at x 1180, so the click at 900 has to
        // reach the MouseArea behind it.
        QCOMPARE(root->property("clicks_behind").toInt(), 1);
    }

    void a_third_widget_is_refused()
    {
        RenderHarness h(QSize(600, 400));
        // Registered before show(), because the warning is printed while the scene is being built.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Can only add one content widget and one handle widget to FlyinPanel"));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
FlyinPanel {
    width: 250; height: 400
    Rectangle { color: "blue" }
    Rectangle { color: "green" }
    Rectangle { color: "red" }
}
)");
        // A third child costs only a warning: the panel still loads and has both its content and
        // its handle.
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QVERIFY(root->property("content_widget").value<QObject*>());
        QVERIFY(root->property("handle_widget").value<QObject*>());
    }
};

QTEST_MAIN(TestFlyinPanel)
#include "tst_flyin_panel.moc"
