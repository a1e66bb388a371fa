/*
 * Drives drop-down and corner menus in an 800 by 600 window and checks their geometry, state,
 * drawing and response to clicks. Each test builds its own harness, loads a QML scene and reaches
 * the menus through the root's properties, so no state passes from one test to the next. The first
 * two tests run in real time and poll for the menu's state. The others install a manual clock
 * before the harness exists and step it by exact amounts, so they can check positions in
 * mid-animation and the moments just before and after a timeout. There the harness must be
 * destroyed before the clock.
 */
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// The geometry checks rest on these numbers: the caller covers x 40 to 160 and y 100 to 140, and
// the two rows need 2 * 50 = 100. Import dismisses the menu from its own callback, Save does not.
// The callbacks assign a new array made by concat, since changing the old one in place would not
// notify a var property.
const char* SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    anchors.fill: parent
    property alias menu: menu
    property alias caller: caller
    property var chosen: []
    property int pre_opens: 0
    Rectangle { id: caller; x: 40; y: 100; width: 120; height: 40; color: "gray" }
    FixedMDDropdownMenu {
        id: menu
        caller: caller
        width_mult: 3
        onPre_open: scene.pre_opens++
        items: [
            { "viewclass": "OneLineListItem", "text": "Import", "height": 50,
              "on_release": function() { scene.chosen = scene.chosen.concat(["Import"]); menu.dismiss() } },
            { "viewclass": "IconListItem", "text": "Save", "icon": "content-save", "height": 50,
              "on_release": function() { scene.chosen = scene.chosen.concat(["Save"]) } }
        ]
    }
}
)";

// Reads the geometry through properties, so a popup known here just as a QObject will do. A
// property that is missing reads as 0.
QRectF rect_of(QObject* popup)
{
    return {popup->property("x").toReal(), popup->property("y").toReal(), popup->property("width").toReal(),
            popup->property("height").toReal()};
}

}  // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void forced_height_and_scroll_bars()
    {
        RenderHarness h(QSize(800, 600));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QObject* menu = root->property("menu").value<QObject*>();
        menu->setProperty("forced_height", 160);
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        QCOMPARE(root->property("pre_opens").toInt(), 1);
        // Rows need 100: 160 + 10 tall, hanging from the caller's bottom, no bars.
        QCOMPARE(rect_of(menu), QRectF(40, 140, 168, 170));
        QVERIFY(!menu->property("scroll_bars").toBool());
        // Resized at once while open, the top edge kept.
        menu->setProperty("forced_height", 80);
        // Checked without waiting, so the new height has to apply within the setter. It is taken
        // as it stands, 80, while the 160 set before opening came out as 170.
        QCOMPARE(rect_of(menu), QRectF(40, 140, 168, 80));
        // A press on a row runs its callback.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(80, 165));
        // The press at y 165 is 25 below the menu's top edge at 140, within the first row's 50.
        // That row's callback also dismisses the menu, which is why the closed state is awaited
        // next.
        QCOMPARE(root->property("chosen").toStringList(), QStringList{"Import"});
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("closed"));
        // Rows needing 300 in a menu held to 200 get 10 dp bars.
        QJSEngine* js = qjsEngine(menu);
        // The rows are built in the menu's own JS engine, so that items receives a JS array as it
        // does from QML. Six rows of 50 need 300; max_height cuts that to 200, and the smaller
        // forced_height of 160 does not lower it further.
        js->evaluate("(function(m) { const rows = []; for (let i = 0; i < 6; ++i) rows.push({ 'text': 'r' + i, "
                     "'height': 50 }); m.items = rows; m.forced_height = 160; m.max_height = 200; })")
            .call({js->toScriptValue(menu)});
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        QVERIFY(menu->property("scroll_bars").toBool());
        QCOMPARE(rect_of(menu).height(), 200.0 + 10.0);
    }

    void reopening_and_positions()
    {
        RenderHarness h(QSize(800, 600));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QObject* menu = root->property("menu").value<QObject*>();
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        QCOMPARE(rect_of(menu).height(), 110.0);
        // Made after the first opening, so it counts just the later ones. The signal is named by
        // string because the menu's class is not known here.
        QSignalSpy pre(menu, SIGNAL(pre_open()));
        QMetaObject::invokeMethod(menu, "open");  // closes and opens afresh
        // The signal is awaited before the state: the state was already "open", so a check of it
        // alone could pass before the reopening had begun.
        QTRY_COMPARE(pre.count(), 1);
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        // "center" ignores forced_height and centres on the caller.
        menu->setProperty("position", "center");
        menu->setProperty("forced_height", 400);
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(pre.count(), 2);
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        // The caller's centre is (40 + 60, 100 + 20) = (100, 120). Half the menu's 168 by 100 is
        // taken off, which puts its corner at (16, 70). The height is the rows' bare 100, without
        // the 10 added when it hangs below the caller.
        QCOMPARE(rect_of(menu), QRectF(100 - 84, 120 - 50, 168, 100));
        // The icon row shows its glyph.
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), QColor(255, 255, 255), 60,
                                               rect_of(menu).toRect()) > 50);
    }

    void auto_menu_near_the_bottom_opens_upwards_on_the_clock()
    {
        ManualClock clock(5.0);
        Clock::set_default_clock(&clock);
        // Runs on an early return from a failed check too. Locals are destroyed in reverse order:
        // first the harness, then this guard, then the clock, so the default never points to a
        // dead clock.
        auto restore = qScopeGuard([] { Clock::set_default_clock(nullptr); });
        RenderHarness h(QSize(800, 600));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QObject* menu = root->property("menu").value<QObject*>();
        auto* caller = root->property("caller").value<QQuickItem*>();
        caller->setY(540);  // 20 above the window's bottom: more room above
        QMetaObject::invokeMethod(menu, "open");
        QCOMPARE(root->property("pre_opens").toInt(), 0);  // waits a frame for the rows' sizes
        clock.advance(1.0 / 60);
        QCOMPARE(root->property("pre_opens").toInt(), 1);
        // The state stays "closed" while the menu grows, so pre_open is the sign that opening has
        // begun.
        QCOMPARE(menu->property("state").toString(), QStringLiteral("closed"));
        // Growing with its bottom edge on the caller's top.
        clock.advance(0.1);
        QVERIFY(menu->property("height").toReal() > 0 && menu->property("height").toReal() < 110);
        QCOMPARE(menu->property("y").toReal() + menu->property("height").toReal(), 540.0);
        clock.advance(0.11);
        // By now 0.1 + 0.11 = 0.21 s have passed since the frame that began the opening, enough
        // for the growth to end.
        QCOMPARE(menu->property("state").toString(), QStringLiteral("open"));
        QCOMPARE(rect_of(menu), QRectF(40, 540 - 110, 168, 110));
        QVERIFY(!menu->property("scroll_bars").toBool());
        // Drawn there: the rows' text above the caller.
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), QColor(255, 255, 255), 80,
                                               QRect(40, 430, 168, 110)) > 20);
        QMetaObject::invokeMethod(menu, "dismiss");
        QCOMPARE(menu->property("state").toString(), QStringLiteral("closed"));
    }

    void corner_menus_hide_themselves()
    {
        ManualClock clock(5.0);
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(800, 600));
            QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    anchors.fill: parent
    property alias menu: menu
    property alias edit: edit
    property int dismissed: 0
    PopupMenu {
        id: menu
        x: 400; y: 0
        onDismissed: parent.dismissed++
        PopupMenuTitle { text: "Laps" }
        PopupMenuItem { text: "Lap 1"; icon: "\uf00c" }
    }
    PopupEditMenu {
        id: edit
        x: 0; y: 0
        Rectangle { height: 40; color: "red" }
    }
}
)");
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            auto* menu = root->property("menu").value<QQuickItem*>();
            auto* edit = root->property("edit").value<QQuickItem*>();
            QCOMPARE(menu->height(), 100.0);
            QCOMPARE(menu->width(), 400.0);
            QCOMPARE(edit->height(), 110.0);
            QCOMPARE(edit->width(), 200.0);
            // The panel is the child that slides; the menu item around it keeps its place, so the
            // panel's position is an offset that ends at (0, 0).
            auto* panel = menu->findChild<QQuickItem*>("menu");
            // Slides in from beyond the top right corner 0.01 s after it was made.
            clock.advance(0.02);
            QVERIFY(panel->x() > 300 && panel->y() < -70);
            clock.advance(0.5);
            QCOMPARE(panel->position(), QPointF(0, 0));
            // The pointer moving over it every few seconds keeps it.
            for (int i = 0; i < 4; ++i) {
                // Each step of 6 s is shorter than the 10 s limit, but the four add up to 24 s, so
                // the menu survives only if each movement restarts the wait. The x changes by 3
                // each time to make it a real movement.
                clock.advance(6.0);
                QTest::mouseMove(h.window(), QPoint(500 + i * 3, 50));
            }
            QVERIFY(menu->parentItem());
            // Left alone, it slides out 10 s after the last movement and leaves its parent.
            clock.advance(9.9);
            QVERIFY(menu->parentItem());
            // Brings the time since the last movement to 10.6 s: past the limit at 10, with the
            // rest left for the slide out.
            clock.advance(0.2 + 0.5);
            // The handler counts through the menu's parent, so a count of 1 also shows that the
            // signal comes before the menu leaves it.
            QCOMPARE(root->property("dismissed").toInt(), 1);
            QVERIFY(!menu->parentItem());
            // The edit menu goes 10 s after it appeared, whatever the pointer does.
            QVERIFY(!edit->parentItem());
        }
        Clock::set_default_clock(nullptr);
    }

    void hide_soon()
    {
        ManualClock clock(5.0);
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(800, 600));
            QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
PopupMenu {
    x: 400
    PopupMenuItem { text: "Lap 1" }
}
)");
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            // Lets the slide in finish before the hiding is asked for.
            clock.advance(0.6);
            QMetaObject::invokeMethod(root, "hide_soon");
            // The menu must still be there 1.9 s after the call and gone at 2.6 s. That is 3.2 s
            // after it was made, well short of the 10 s after which an idle menu hides by itself.
            clock.advance(1.9);
            QVERIFY(root->parentItem());
            clock.advance(0.2 + 0.5);
            QVERIFY(!root->parentItem());
        }
        Clock::set_default_clock(nullptr);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
