#pragma once

// The frame of the dashboard tests of one gauge kind (run under xvfb-run): the real dashboard
// screen in a window, against the dev service, a page of the kind's gauges added and shown, its
// gauges found by type, laps ticked in the laps list as the user ticks them.
#include "core/live/brimla_livestream.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace brimla::gauge_testing {

// Saves the image as `name` in $BRIMLA_SHOT_DIR, when that is set.
inline void save_shot(const QImage &image, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
        image.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath(name));
}

// The dashboard screen in a window of 1200 x 675, on settings and tracks of its own folder,
// connected to the dev service. `before_shown` gets the tracks before the screen is made (for a
// test that wants the installed ones).
struct KindDashboard
{
    explicit KindDashboard(dashboard_testing::DevServiceFixture &dev,
                           const std::function<void(TrackManager &)> &before_shown = {})
        : harness(QSize(1200, 675))
    {
        settings = std::make_unique<SystemSettings>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                    &BrimlaUserPrefs::create_instance);
        settings->userPrefs()->wait_until_loaded();
        tracks = std::make_unique<TrackManager>(dir.path() + "/tracks", QStringLiteral(BRIMLA_BASE_DIR));
        if (before_shown)
            before_shown(*tracks);
        screen = qobject_cast<DashboardScreen *>(
            harness.show("import Brimla.Dashboard\nDashboardScreen { width: 1200; height: 675 }"));
        screen->set_settings(settings.get());
        screen->set_track_manager(tracks.get());
        screen->set_brimla_connection(dev.connection.get());
        screen->dispatch_enter();
    }
    ~KindDashboard() { settings->userPrefs()->wait_for_saves(); }

    // The page of the configuration `page_config`, added and shown with the event device's laps
    // listed; null when either does not come.
    BaseConfigurableAnalysisPage *open(dashboard_testing::DevServiceFixture &dev, ManualClock &clock,
                                       const QVariantMap &page_config)
    {
        screen->add_eventdevice(dev.eventdevice_uri(1));
        if (!dashboard_testing::pump_until(
                clock, [&] { return screen->listed_count() == 1 && !screen->laps_view()->laps_loading(); }))
            return nullptr;
        if (!screen->_add_dashboard(page_config))
            return nullptr;
        clock.advance_in_steps(0.6, 0.05);
        return qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
    }

    // The gauge hosts of the page.
    QList<ChannelAnalysisWidget *> hosts(QQuickItem *page) const
    {
        QList<ChannelAnalysisWidget *> out;
        for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
            out << static_cast<ChannelAnalysisWidget *>(item);
        return out;
    }
    // The page's gauges of the type, in the order of their hosts.
    template<typename Gauge>
    QList<Gauge *> gauges(QQuickItem *page) const
    {
        QList<Gauge *> out;
        for (ChannelAnalysisWidget *host : hosts(page))
            if (auto *g = qobject_cast<Gauge *>(host->gauge()))
                out << g;
        return out;
    }
    // The page's first gauge of the type; null when it has none.
    template<typename Gauge>
    Gauge *gauge(QQuickItem *page) const
    {
        for (ChannelAnalysisWidget *host : hosts(page))
            if (auto *g = qobject_cast<Gauge *>(host->gauge()))
                return g;
        return nullptr;
    }

    // The laps list's box of the lap, ticked as the user ticks it.
    bool toggle_lap(int number)
    {
        const int row = dashboard_testing::row_of_lap(screen->laps_view()->rows(), number);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            QQuickItem *box = dashboard_testing::lap_check_box(screen->laps_view(), row);
            if (box && box->isEnabled()) {
                dashboard_testing::click_middle(harness.window(), box);
                return true;
            }
            QTest::qWait(5);
        }
        return false;
    }

    void shot(const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            save_shot(harness.grab_window(), name);
    }

    QTemporaryDir dir;
    brimla::testing::RenderHarness harness;
    std::unique_ptr<SystemSettings> settings;
    std::unique_ptr<TrackManager> tracks;
    DashboardScreen *screen = nullptr;
};

// The dev service's live feed on a server of its own, the simulated car sending a sample every
// 0.1 s, and a live client signed in to it that the dashboard's connection carries. Made before
// the screen, so that it outlives it.
struct KindLiveFeed
{
    // False when the server does not listen or the client does not connect within 5 s.
    bool connect(dashboard_testing::DevServiceFixture &dev)
    {
        live.attach(dev.service);
        live.set_sample_rate(0.1);
        if (!live.listen())
            return false;
        stream.open_connection(live.url().toString(), {{"Authorization", "Bearer " + dev.token.token}});
        if (!QTest::qWaitFor([&] { return live.connection_count() == 1; }, 5000))
            return false;
        dev.connection.reset(new BrimlaConnection(dev.token, std::make_shared<BrimlaAPI>(dev.token), BrimlaAccount(), &stream));
        return true;
    }

    dev::LiveTelemetryServer live;
    BrimlaLivestream stream;
};

} // namespace brimla::gauge_testing
