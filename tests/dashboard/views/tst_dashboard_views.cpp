// The playback control of Brimla.Dashboard, driven by its buttons, slider and collapse button as
// a user would, on a manual clock. (That every type of the module loads without a warning is
// tst_dashboard_smoke's.)
#include "core/quick/item_tree.h"
#include "core/timing/clock.h"
#include "dashboard/playback/data_playback_control.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"
#include "uix/theme/theme.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <vector>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::testing;

namespace {

const SourceRef LAP_A(1, 10);
const SourceRef LAP_B(2, 10);

std::vector<double> times(double last, int count)
{
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(last * i / (count - 1));
    return out;
}

} // namespace

class TestDashboardViews : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup() { Clock::set_default_clock(nullptr); }

    void playback_control_is_driven_by_its_buttons()
    {
        RenderHarness h(QSize(900, 200));
        QQuickItem *root = h.show("import Brimla.Dashboard\nPlaybackControl { y: 100; window_width: 900 }");
        QVERIFY2(root, qPrintable(h.errors().join("\n")));
        auto *control = qvariant_cast<DataPlaybackControl *>(root->property("control"));
        QVERIFY(control);
        QCOMPARE(root->width(), 740.0);
        QCOMPARE(root->height(), 88.0);
        control->set_lap_elapsed_times(LAP_A, times(1.0, 61));
        control->set_lap_elapsed_times(LAP_B, times(0.5, 31));
        auto find = [&](const char *name) { return tree_find_item(root, "objectName", QString::fromLatin1(name)); };
        auto click = [&](const char *name) {
            QQuickItem *item = find(name);
            QVERIFY2(item, name);
            QTest::mouseClick(h.window(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            m_clock.advance(0.3);
        };

        click("play_button");
        QCOMPARE(control->state(), QStringLiteral("play"));
        // 15.5 s after the click (0.3 s of it passed with the click): the first sample at or
        // after that time is at 16 s in both laps.
        m_clock.advance_in_steps(15.2, 1.0 / 60);
        QCOMPARE(find("elapsed_time")->property("text").toString(), QStringLiteral("0:16.00"));
        QVERIFY(std::abs(find("progress_slider")->property("value").toDouble() - 15.5 / 60) < 0.005);
        QCOMPARE(control->current_laps_indexes().value(LAP_B), std::optional<int>(16));

        // 2x is drawn in the accent colour while it is on.
        click("ff2_button");
        QCOMPARE(control->playback_speed(), QStringLiteral("2x"));
        QImage shot = h.grab_window();
        const QRect ff2 = RenderHarness::item_rect(find("ff2_button"));
        const QRect ff3 = RenderHarness::item_rect(find("ff3_button"));
        QVERIFY(RenderHarness::count_color(shot, Theme::colors().accent_color, 30, ff2) > 30);
        QCOMPARE(RenderHarness::count_color(shot, Theme::colors().accent_color, 30, ff3), 0);
        // The container on the theme's dark background fills the control.
        const QRect area = RenderHarness::item_rect(root);
        QVERIFY(RenderHarness::count_color(shot, Theme::colors().bg_dark, 2, area) > area.width() * area.height() / 3);
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("playback_control.png"));

        // At 2x it reaches the end of the 1-minute lap and plays on from the start.
        m_clock.advance_in_steps(21.5, 1.0 / 60);
        QVERIFY(control->playback_progress() > 0.95);
        m_clock.advance_in_steps(1.0, 1.0 / 60);
        QCOMPARE(control->state(), QStringLiteral("play"));
        QCOMPARE(control->playback_speed(), QStringLiteral("2x"));
        QVERIFY(control->playback_progress() < 0.1);

        // Dragging the slider to its start seeks there and pauses.
        QQuickItem *slider = find("progress_slider");
        QTest::mousePress(h.window(), Qt::LeftButton, {}, slider->mapToScene(QPointF(slider->width() / 2, 20)).toPoint());
        QTest::mouseMove(h.window(), slider->mapToScene(QPointF(-20, 20)).toPoint());
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, slider->mapToScene(QPointF(-20, 20)).toPoint());
        QCOMPARE(control->state(), QStringLiteral("pause"));
        QCOMPARE(control->playback_progress(), 0.0);
        QCOMPARE(find("elapsed_time")->property("text").toString(), QStringLiteral("--:--.---"));
        click("reset_button");
        QCOMPARE(find("elapsed_time")->property("text").toString(), QStringLiteral("0:00.00"));

        // Collapsing slides the buttons out of sight after its delay.
        click("collapse_button");
        QVERIFY(!control->visible());
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        shot = h.grab_window();
        QCOMPARE(RenderHarness::count_color(shot, Theme::colors().bg_dark, 2, area), 0);
        QVERIFY(find("collapse_button")->isVisible());
        click("collapse_button");
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QVERIFY(control->visible());
        shot = h.grab_window();
        QVERIFY(RenderHarness::count_color(shot, Theme::colors().bg_dark, 2, area) > area.width() * area.height() / 3);

        // Blocked (a live stream is listed): hidden with its collapse button.
        control->set_blocked(true);
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QCOMPARE(root->opacity(), 0.0);
        QVERIFY(!find("collapse_button")->isVisible());
        control->set_blocked(false);
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QCOMPARE(root->opacity(), 1.0);
        QVERIFY(control->visible());
    }

    void narrow_windows_take_the_whole_width()
    {
        RenderHarness h(QSize(400, 300));
        QQuickItem *root = h.show("import Brimla.Dashboard\nPlaybackControl { window_width: 280 }");
        QVERIFY(root);
        QCOMPARE(root->width(), 280.0);
        QCOMPARE(root->height(), 136.0);
        root->setProperty("window_width", 450);
        QCOMPARE(root->width(), 450.0);
        QCOMPARE(root->height(), 88.0);
        root->setProperty("window_width", 600);
        QCOMPARE(root->width(), 440.0);
    }

private:
    ManualClock m_clock{10.0};
};

QTEST_MAIN(TestDashboardViews)
#include "tst_dashboard_views.moc"
