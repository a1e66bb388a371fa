/*
 * Loads small QML scenes, finds items in them by objectName and drives them with direct calls,
 * simulated mouse events and a hand-turned clock. In the timed tests the moment of a fade step or
 * a release is set by m_clock.advance, so each value is checked at an exact instant. init installs
 * that clock before a test and cleanup removes it afterwards, while the scene itself lives in a
 * harness local to the test. Two tests drop the manual clock at their start: one reads pixels from
 * a rendered window, the other clicks a row of toolkit buttons in real time.
 */
#include "uix/behaviors/button_behavior.h"
#include "uix/button/fadeable_widget.h"
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"
#include "uix/theme/theme.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// Depth-first search, a parent before its children and siblings in childItems order, so the first
// match wins and objectNames should be unique in a scene. Gives null when nothing matches. root is
// dereferenced at once, so callers check that the scene loaded first.
QQuickItem* find_item(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find_item(child, name))
            return found;
    return nullptr;
}

// QColor keeps its channels at limited precision, so an alpha set to 0.85 comes back slightly off.
// Rounding to thousandths gives 850 / 1000, the same double as the literal 0.85, which lets the
// tests compare with plain decimals.
double alpha_of(FadeableWidget* w) { return std::round(double(w->fade_color().alphaF()) * 1000.0) / 1000.0; }

const char* ICON_BUTTON_QML = R"(
import QtQuick
import Brimla.Uix
import Brimla.Theme
Item {
    width: 400; height: 300
    IconButton { objectName: "icon"; x: 20; y: 20; width: 80; height: 80; text: Icons.fa("square") }
}
)";

} // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup, which wrap each test and
// each data row, and the slots ending in _data, which fill the rows for the test of the same name.
class TestButtons : public QObject {
    Q_OBJECT

private slots:
    // Has to happen before a scene is loaded, so that the widgets' timed steps are driven by
    // m_clock and not by real time.
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup() { Clock::set_default_clock(nullptr); }

    // Follows one brighten over its whole life: up from 0.8 to 1.0, a hold until 5 s after the
    // call, then down to 0.1. The times below are counted from the first brighten.
    void brighten_steps_up_then_fades_back()
    {
        RenderHarness h;
        QQuickItem* root = h.show(ICON_BUTTON_QML);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* button = qobject_cast<FadeableWidget*>(find_item(root, "icon"));
        QVERIFY(button);
        QCOMPARE(alpha_of(button), 0.8);
        button->brighten();
        QList<double> seen;
        // Each 0.05 s adds 0.05, so 0.8 reaches 1.0 in four steps. The fifth shows that the alpha
        // stops there.
        for (int i = 0; i < 5; ++i) {
            m_clock.advance(0.05);
            seen << alpha_of(button);
        }
        QCOMPARE(seen, (QList<double>{0.85, 0.9, 0.95, 1.0, 1.0}));
        // The glyph's colour follows (the mirror of color and fade_color).
        QCOMPARE(button->property("color").value<QColor>().alphaF(), 1.0f);
        // A second brighten 3 s after the first does not postpone the fade.
        m_clock.advance(3.0 - 0.25);
        button->brighten();
        // Now at 4.99 s, just before the fade is due.
        m_clock.advance(1.99);
        QCOMPARE(alpha_of(button), 1.0);
        // Now at 5.05 s, one step into the fade. Had the second brighten restarted the wait, the
        // fade would be due at 8 s and the alpha would still be 1.0.
        m_clock.advance(0.01 + 0.05);
        QCOMPARE(alpha_of(button), 0.95);
        // 17 steps of 0.05 take 0.95 down to 0.1, the dim end. The further second below shows that
        // the alpha does not go under it.
        m_clock.advance(0.05 * 17);
        QCOMPARE(alpha_of(button), 0.1);
        m_clock.advance(1.0);
        QCOMPARE(alpha_of(button), 0.1);
        QCOMPARE(m_clock.pending(), 0); // at rest
    }

    // Samples the alpha after each step and keeps the extremes. Both must match exactly, so
    // falling short of an end fails as much as overshooting it.
    void pulsing_swings_until_switched_off()
    {
        RenderHarness h;
        QQuickItem* root = h.show(ICON_BUTTON_QML);
        QVERIFY(root);
        auto* button = qobject_cast<FadeableWidget*>(find_item(root, "icon"));
        button->set_pulsing(true);
        // Each starts at the opposite end of the range, so that real samples pull them apart.
        double low = 1, high = 0;
        // 60 steps make 3 s. At 0.05 a step, a swing between 1.0 and 0.1 takes 18 steps, so there
        // is time to reach both ends.
        for (int i = 0; i < 60; ++i) {
            m_clock.advance(0.05);
            low = std::min(low, alpha_of(button));
            high = std::max(high, alpha_of(button));
        }
        QCOMPARE(low, 0.1);
        QCOMPARE(high, 1.0);
    }

    // One row stops the pulse while the alpha climbs, the other while it drops.
    void a_stopped_pulse_runs_to_the_end_it_was_heading_for_data()
    {
        QTest::addColumn<bool>("rising");
        QTest::newRow("rising") << true;
        QTest::newRow("falling") << false;
    }
    void a_stopped_pulse_runs_to_the_end_it_was_heading_for()
    {
        QFETCH(bool, rising);
        RenderHarness h;
        QQuickItem* root = h.show(ICON_BUTTON_QML);
        QVERIFY(root);
        auto* button = qobject_cast<FadeableWidget*>(find_item(root, "icon"));
        // The clock is shared with the other tests and nothing here sets it back, so times are
        // taken relative to this reading.
        const double started = m_clock.now();
        button->set_pulsing(true);  // a brighten: its fade back is due 5 s from now
        // Step until the alpha is mid-way and moving the wanted way.
        double before = alpha_of(button);
        // The limit of 200 steps, 10 s, keeps a pulse that never qualifies from looping for ever;
        // the checks after the loop then fail.
        for (int i = 0; i < 200; ++i) {
            m_clock.advance(0.05);
            const double now = alpha_of(button);
            // The strict bounds leave out the ends, where the direction turns. Comparing with
            // rising accepts a climb in one row and a drop in the other. Breaking out before the
            // assignment below keeps the previous sample in before, which the check after the loop
            // needs.
            if (now > 0.3 && now < 0.8 && (now > before) == rising)
                break;
            before = now;
        }
        const double at = alpha_of(button);
        QVERIFY(at > 0.3 && at < 0.8 && (at > before) == rising);
        // Stopping before 4.0 s means that the 0.75 s run to the end is over by 4.75 s, ahead of
        // the reading at 4.9 s and of the fade back at 5 s.
        QVERIFY(m_clock.now() - started < 4.0);
        button->set_pulsing(false);
        // The distance left is under 0.7 either way, from above 0.3 up to 1.0 or from below 0.8
        // down to 0.1. That is at most 14 steps of 0.05, so 15 are enough.
        m_clock.advance(0.05 * 15);
        QCOMPARE(alpha_of(button), rising ? 1.0 : 0.1);
        // It rests there; a bright one until the brighten's fade back.
        m_clock.advance(started + 4.9 - m_clock.now());
        QCOMPARE(alpha_of(button), rising ? 1.0 : 0.1);
        // Now at 6.0 s. The fade back starts at 5 s and needs 18 steps, 0.9 s, from 1.0 to 0.1. In
        // the falling row the alpha is dim already and stays so.
        m_clock.advance(1.1);
        QCOMPARE(alpha_of(button), 0.1);
        // A long idle stretch shows that the pulse does not start again, and the pending count of
        // zero that no timer is left behind.
        m_clock.advance(5.0);
        QCOMPARE(alpha_of(button), 0.1);
        QCOMPARE(m_clock.pending(), 0);
    }

    // A pulse asked for while the button is disabled is remembered but does not touch the alpha.
    void pulsing_on_a_disabled_button_waits_for_enabling()
    {
        RenderHarness h;
        QQuickItem* root = h.show(ICON_BUTTON_QML);
        QVERIFY(root);
        auto* button = qobject_cast<FadeableWidget*>(find_item(root, "icon"));
        button->setEnabled(false);
        const double disabled_alpha = alpha_of(button);
        QCOMPARE(disabled_alpha, 0.2);
        button->set_pulsing(true);
        m_clock.advance(1.0);
        QCOMPARE(alpha_of(button), disabled_alpha);
        button->setEnabled(true);
        // One step after enabling, the alpha is already above 0.8, so the pulse starts from the
        // enabled level and does not climb up from 0.2.
        m_clock.advance(0.05);
        QVERIFY(alpha_of(button) > 0.8);
    }

    // Covers the shortest time a press is shown. A quick release on the button is held back until
    // that time is over, while a release elsewhere cancels the press without waiting.
    void pulse_button_holds_release_and_pulses()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    PulseButtonAsyncImage { objectName: "pulse"; x: 50; y: 50; width: 100; height: 100
        property int releases: 0
        onRelease: releases++
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* pulse = qobject_cast<PulseButtonBehaviorBase*>(find_item(root, "pulse"));
        QVERIFY(pulse);
        QCOMPARE(pulse->min_state_time(), 0.2);
        QSignalSpy presses(pulse, &BetterButtonBehavior::press);

        QTest::mousePress(h.window(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(presses.size(), 1);
        QCOMPARE(pulse->state(), QStringLiteral("down"));
        // Half of the 0.15 s growth gives 0.25 and not 0.5, which fits a quadratic ease-in: 0.5 *
        // 0.5 = 0.25.
        m_clock.advance(0.075);
        QCOMPARE(pulse->scale_value(), 0.25);
        m_clock.advance(0.075);
        QCOMPARE(pulse->scale_value(), 1.0);
        // Released after 0.15 s: the release comes at 0.2 s.
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(pulse->property("releases").toInt(), 0);
        QCOMPARE(pulse->state(), QStringLiteral("down"));
        // Brackets the 0.2 s mark: 0.15 + 0.049 = 0.199 s is too early, and 0.002 s more makes
        // 0.201 s.
        m_clock.advance(0.049);
        QCOMPARE(pulse->property("releases").toInt(), 0);
        m_clock.advance(0.002);
        QCOMPARE(pulse->property("releases").toInt(), 1);
        QCOMPARE(pulse->state(), QStringLiteral("normal"));

        // A release outside: no release event, back to normal at once.
        QTest::mousePress(h.window(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(h.window(), QPoint(300, 250));
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(300, 250));
        QCOMPARE(pulse->state(), QStringLiteral("normal"));
        // Runs well past the minimum time, so that a release merely postponed would show up in the
        // count.
        m_clock.advance(1.0);
        QCOMPARE(pulse->property("releases").toInt(), 1);
    }

    // The counts tell the policies apart: process presses the top button, grab swallows the click
    // so that neither is pressed, and ignore lets it through to the button beneath.
    void touch_behavior_policies_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<int>("top_presses");
        QTest::addColumn<int>("beneath_presses");
        QTest::newRow("process") << "process" << 1 << 0;
        QTest::newRow("grab") << "grab" << 0 << 0;
        QTest::newRow("ignore") << "ignore" << 0 << 1;
        QTest::newRow("unknown acts as ignore") << "whatever" << 0 << 1;
    }
    // The top button is a child of the one beneath and covers its upper left quarter, so the click
    // at (50, 50) falls on both. Each item counts its own presses in QML.
    void touch_behavior_policies()
    {
        QFETCH(QString, policy);
        QFETCH(int, top_presses);
        QFETCH(int, beneath_presses);
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    BetterButtonBehavior { objectName: "beneath"; width: 200; height: 200
        property int presses: 0
        onPress: presses++
        PulseButtonBehaviorBase { objectName: "top"; width: 100; height: 100
            property int presses: 0
            onPress: presses++
        }
    }
}
)");
        QVERIFY(root);
        QQuickItem* top = find_item(root, "top");
        top->setProperty("touch_behavior", policy);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(50, 50));
        // Lets work timed by the clock after the click run before the counts are read.
        m_clock.advance(0.3);
        QCOMPARE(top->property("presses").toInt(), top_presses);
        QCOMPARE(find_item(root, "beneath")->property("presses").toInt(), beneath_presses);
    }

    // Hovering lightens the tile and leaving darkens it again. Once pulsing is on, the tile takes
    // the primary colour and a pointer moving over it changes nothing.
    void label_icon_button_ignores_the_pointer_while_pulsing()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    LabelIconButton { objectName: "tile"; x: 10; y: 10; width: 200; height: 60; title: "Next" }
}
)");
        QVERIFY(root);
        QQuickItem* tile = find_item(root, "tile");
        const QColor dark = Theme::colors().primary_dark;
        QCOMPARE(tile->property("tile_color").value<QColor>(), dark);
        QTest::mouseMove(h.window(), QPoint(50, 30));
        QTRY_COMPARE(tile->property("tile_color").value<QColor>(), Theme::colors().primary_light);
        QTest::mouseMove(h.window(), QPoint(300, 200));
        QTRY_COMPARE(tile->property("tile_color").value<QColor>(), dark);
        tile->setProperty("pulsing", true);
        // rgb() drops the alpha, so only the hue of the pulsing tile is compared.
        QCOMPARE(tile->property("tile_color").value<QColor>().rgb(), Theme::colors().primary_color.rgb());
        QTest::mouseMove(h.window(), QPoint(60, 30));
        // The colour is expected to stay as it is, which a QTRY check would confirm at once,
        // before the move was handled. A fixed wait gives a wrong change time to appear.
        QTest::qWait(50);
        QCOMPARE(tile->property("tile_color").value<QColor>().rgb(), Theme::colors().primary_color.rgb());
    }

    void rendered_buttons_show_their_glyphs_and_tiles()
    {
        // Undoes init for this test, since nothing below advances the manual clock.
        Clock::set_default_clock(nullptr);
        // The black background makes sure that white pixels counted later come from a glyph.
        RenderHarness h(QSize(400, 300), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
import Brimla.Theme
Item {
    width: 400; height: 300
    IconButton { objectName: "icon"; x: 20; y: 20; width: 80; height: 80
                 text: Icons.fa("square"); color: "red" }
    TouchRippleIconButton { objectName: "ripple"; x: 150; y: 20; icon: "square" }
    TouchRippleIconButton { objectName: "blank"; x: 220; y: 20; icon: "no-such-icon" }
    LabelIconButton { objectName: "tile"; x: 20; y: 150; width: 200; height: 60 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        const QImage shot = h.grab_window();
        const QRect icon = RenderHarness::item_rect(find_item(root, "icon"));
        // The solid square glyph fills much of the 80 px button, in red, inside the button.
        const int red = RenderHarness::count_color(shot, QColor(255, 0, 0), 40, icon);
        // A quarter of the button is 1600 of its 6400 pixels. The count is attached to the message
        // to help when the font's glyph changes.
        QVERIFY2(red > 80 * 80 / 4, qPrintable(QString::number(red)));
        QVERIFY(icon.contains(RenderHarness::color_bounds(shot, QColor(255, 0, 0), 40)));
        // The Material Design square glyph is drawn white; an unknown name draws nothing.
        const QRect ripple = RenderHarness::item_rect(find_item(root, "ripple"));
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 30, ripple) > 100);
        const QRect blank = RenderHarness::item_rect(find_item(root, "blank"));
        QCOMPARE(RenderHarness::count_color(shot, Qt::white, 30, blank), 0);
        // The tile is drawn in the dark primary colour.
        const QRect tile = RenderHarness::item_rect(find_item(root, "tile"));
        const int tile_pixels = RenderHarness::count_color(shot, Theme::colors().primary_dark, 6, tile);
        // Three quarters of 200 * 60 is 9000 pixels, leaving room for edges that are blended or
        // cut away.
        QVERIFY2(tile_pixels > tile.width() * tile.height() * 3 / 4, qPrintable(QString::number(tile_pixels)));
    }

    // Every toolkit button fires press when pressed and release when the press ends on it.
    void every_button_fires_press_and_release_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"push", "toggle", "switch", "icon", "ripple", "row", "menu_row", "icon_row",
                                 "click_label", "anchor", "handle"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Runs once per name, on a fresh scene holding all the buttons. Each gets a click on its
    // centre and then, except for the switch, a press that is dragged away.
    void every_button_fires_press_and_release()
    {
        QFETCH(QString, name);
        Clock::set_default_clock(nullptr);
        RenderHarness h(QSize(400, 400));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
import Brimla.Theme
Item {
    width: 400; height: 400
    BetterButton { objectName: "push"; x: 10; y: 10; width: 120; height: 40; text: "OK" }
    BetterToggleButton { objectName: "toggle"; x: 150; y: 10; width: 120; height: 40; text: "Lock" }
    BetterSwitch { objectName: "switch"; x: 280; y: 10 }
    IconButton { objectName: "icon"; x: 10; y: 70; width: 40; height: 40; text: Icons.fa("square") }
    TouchRippleIconButton { objectName: "ripple"; x: 70; y: 70; icon: "square" }
    HorizontalIconButton { objectName: "row"; x: 130; y: 70; width: 200; height: 40; label_text: "Edit" }
    OneLineListItem { objectName: "menu_row"; x: 10; y: 130; width: 150; text: "Import" }
    IconListItem { objectName: "icon_row"; x: 180; y: 130; width: 150; text: "Save"; icon: "content-save" }
    ClickFieldLabel { objectName: "click_label"; x: 10; y: 200; width: 150; height: 40; text: "Lap" }
    ClickAnchorLayout { objectName: "anchor"; x: 180; y: 200; width: 150; height: 40 }
    FlyinHandle { objectName: "handle"; x: 10; y: 260; width: 40; height: 100 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem* button = find_item(root, name);
        QVERIFY(button);
        // The string form looks the signal up by name at run time, so one test fits buttons of
        // unrelated types. A misspelt or absent signal only makes the spy invalid, hence the
        // isValid check.
        QSignalSpy presses(button, SIGNAL(press()));
        QSignalSpy releases(button, SIGNAL(release()));
        QVERIFY(presses.isValid() && releases.isValid());
        const QPoint centre = RenderHarness::item_rect(button).center();
        QTest::mousePress(h.window(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(presses.count(), 1);
        QCOMPARE(releases.count(), 0);
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, centre, 20);
        QTRY_COMPARE(releases.count(), 1);
        if (name == QLatin1String("switch"))
            return;  // dragging the thumb away and letting go is a choice of its own
        // A press that ends away from the button gives no release.
        QTest::mousePress(h.window(), Qt::LeftButton, {}, centre, 300);
        QTRY_COMPARE(presses.count(), 2);
        QTest::mouseMove(h.window(), QPoint(395, 395), 20);
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(395, 395), 20);
        // No release is expected, so there is nothing to wait for; the pause gives a stray one
        // time to arrive.
        QTest::qWait(50);
        QCOMPARE(releases.count(), 1);
    }

private:
    // One instance serves all tests, and its time runs on from one to the next.
    ManualClock m_clock;
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
