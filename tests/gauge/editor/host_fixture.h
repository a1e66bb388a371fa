#pragma once

#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "gauge/editor/customize_channel_popup.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/cache/object_cache.h"
#include "uix/testing/render_harness.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A gauge host in a test window, as a dashboard page holds it: the test's clock, preferences in a
// folder of their own, and a page that answers the host's request for channels with a fixed list.
// The test class derives from it and calls the fixture's steps from its own slots.
class HostFixture : public QObject
{
protected:
    brimla::ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<brimla::SystemSettings> settings;
    std::unique_ptr<brimla::testing::RenderHarness> h;
    brimla::ChannelAnalysisWidget *host = nullptr;

    QQuickWindow *window() { return h->window(); }

    // initTestCase: the plugins, the clock and the preferences.
    void start_fixture()
    {
        brimla::gauge_testing::import_gauge_plugins();
        QVERIFY(dir.isValid());
        brimla::Clock::set_default_clock(&clock);
        settings = std::make_unique<brimla::SystemSettings>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                            &brimla::BrimlaUserPrefs::create_instance);
        settings->userPrefs()->wait_until_loaded();
    }

    // Shows the scene in a window of that size; its item named "host" is the host, given the
    // preferences and answered `channels` whenever it asks.
    void show_host(const char *scene, QSize size, const QList<brimla::ChannelMeta> &channels)
    {
        h = std::make_unique<brimla::testing::RenderHarness>(size);
        QQuickItem *root = h->show(scene);
        QVERIFY2(root, qPrintable(h->errors().join('\n')));
        host = root->findChild<brimla::ChannelAnalysisWidget *>("host");
        QVERIFY(host);
        host->set_settings(settings.get());
        connect(host, &brimla::ChannelAnalysisWidget::request_available_channels, this,
                [channels](brimla::ChannelAnalysisWidget *, const QList<brimla::SourceRef> &,
                           const brimla::ChannelsAnswer &answer) { answer(channels); });
    }

    // cleanup: the window and the shared popup go; pending saves end.
    void end_test()
    {
        brimla::ObjectCache::instance().remove(brimla::POPUP_CACHE_CATEGORY);
        host = nullptr;
        h.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings->userPrefs()->wait_for_saves();
    }

    // cleanupTestCase.
    void end_fixture()
    {
        settings.reset();
        brimla::Clock::set_default_clock(nullptr);
    }
};
