// The video gauge on a page of the real dashboard screen, against the dev service: the page is
// the dev service's shared "Onboard video" dashboard preset, whose configuration names the gauge
// (the gauge-type list does not offer it), the preferences
// list the dev service's video of the event device, and a lap ticked in the laps list shows its
// video, held at the frame of the lap's sample as the marker moves.
#include "dashboard/screen/dashboard_screen.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/video/video_data_provider.h"
#include "gauge_kinds/video/video_gauge.h"
#include "gauge_kinds/video/video_gauge_element.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "tools/dev_service/dev_preset_demo.h"
#include "tools/dev_service/dev_video.h"
#include "uix/testing/render_harness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::gauge_testing::KindDashboard;
using brimla::testing::RenderHarness;

namespace {

// The page of the demo's shared "Onboard video" preset, as the service hands it out.
QVariantMap video_page(dev::DevData &data)
{
    dev::add_preset_demo(data);
    for (const dev::DevPreset &preset : std::as_const(data.presets)) {
        if (preset.name == QLatin1String("Onboard video"))
            return preset.preset_data.toObject().toVariantMap();
    }
    return {};
}

} // namespace

class TestVideoDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

private slots:
    void initTestCase()
    {
        keep_test_log();
        gauge_kinds_testing::import_gauge_kinds_plugins();
    }
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void ticked_lap_shows_its_video()
    {
        QVERIFY(!dev::demo_video(0).isEmpty());
        DevServiceFixture dev(200);
        KindDashboard s(dev);
        const QString url = dev.service.base_url() + dev::video_path(1, 0);
        VideoDataProvider::store(s.settings->userPrefs(), {{"1", QVariantMap{{"0", QVariantMap{{"url", url}, {"time offset", 0.0}}}}}});
        const QVariantMap config = video_page(dev.service.data());
        QCOMPARE(config.value("dash_name").toString(), QString("Onboard video"));
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock, config);
        QVERIFY(page);
        VideoGaugeBase *gauge = s.gauge<VideoGaugeBase>(page);
        QVERIFY(gauge);
        QCOMPARE(gauge->videos_count(), 0);

        const SourceRef lap(12, 1);
        QVERIFY(s.toggle_lap(12));
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            VideoGaugeElement *e = gauge->element_for(lap);
            return e && e->loaded() && e->initialization_completed();
        }, 30000));
        VideoGaugeElement *e = gauge->element_for(lap);
        QCOMPARE(e->video_url(), url);
        QCOMPARE(e->duration(), double(dev::VIDEO_SECONDS));
        QVERIFY(!e->covered());
        QCOMPARE(e->lap_color().alpha(), 0);

        // The marker at a sample: the video stands at the lap's elapsed time there.
        const QList<double> elapsed = gauge->elapsed_time_data(lap);
        QVERIFY(elapsed.size() > 100);
        const int index = int(elapsed.size() / 2);
        QVERIFY(gauge->deliver_data_index(lap, index));
        QVERIFY(pump_until(m_clock, [&] { return qAbs(e->position() - elapsed[index] * 60) < 0.15; }, 20000));
        s.screen->set_laps_showing(false);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(50);

        // Shown: the picture fills the gauge's place, not the black cover.
        QImage shot = s.harness.grab_window();
        // The picture's place inside the element ("contain": black bars beside it).
        const QRectF picture = video::frame_rects(e->size(), e->texture().size(), e->fit_mode()).target;
        const QRect area = e->mapRectToScene(picture).toAlignedRect().adjusted(2, 2, -2, -12);
        QVERIFY(area.width() > 200 && area.height() > 100);
        s.shot("video_dashboard.png");
        const int black = RenderHarness::count_color(shot, Qt::black, 6, area);
        QVERIFY2(black < area.width() * area.height() / 2,
                 qPrintable(QString("%1 of %2 x %3").arg(black).arg(area.width()).arg(area.height())));

        s.harness.window()->resize(500, 888);
        s.screen->setSize(QSizeF(500, 888));
        m_clock.advance_in_steps(1.5, 1.0 / 60);
        QVERIFY2(pump_until(m_clock, [&] { return e->texture().width() <= 500; }, 10000),
                 qPrintable(QString("element %1 x %2, picture %3 x %4").arg(e->width()).arg(e->height())
                                .arg(e->texture().width()).arg(e->texture().height())));
        QTest::qWait(50);
        shot = s.harness.grab_window();
        QVERIFY(RenderHarness::item_rect(e).right() <= 500);
        s.shot("video_dashboard_phone.png");
    }
};

QTEST_MAIN(TestVideoDashboard)
#include "tst_video_dashboard.moc"
