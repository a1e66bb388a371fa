// The video gauge in a window (run under xvfb-run), fed as its host feeds it, its videos
// clips made by ffmpeg whose frames are numbered by colour: each lap's video held at the frame
// of its current sample, the lap's start and end, the same index handled once, a lap that
// starts before its video, the colour strips of one and two laps, the grid of one to four
// videos (a fifth has no room), mute, an unknown camera, "No video loaded", live mode on
// camera "0", and the decoders gone with their laps.
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "gauge/base/base_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/video/video_data_provider.h"
#include "gauge_kinds/video/video_gauge.h"
#include "gauge_kinds/video/video_gauge_element.h"
#include "tests/uix/video/video_clips.h"
#include "core/theme/color_scheme.h"
#include "uix/color/color_sequence.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;
using brimla::video_testing::frame_number;

namespace {

const SourceRef LAP1(1, 12);
const SourceRef STRIP1(7, 12); // laps keep their colours across sequences: these two are
const SourceRef STRIP2(8, 12); // coloured only here
const SourceRef EARLY(3, 14);
const SourceRef NONE(4, 99);

int decoder_threads()
{
    int count = 0;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Next frame")
            ++count;
    }
    return count;
}

// A page's provider: the same clip for every event device it knows, with its offset.
class ClipProvider : public QObject
{
    Q_OBJECT

public:
    QString clip;
    QHash<qint64, double> offsets; // event device -> minutes
    int calls = 0;

    Q_INVOKABLE QVariantMap get_video_data(const QVariant &eventdevice_id, const QVariant &cam_id, const QVariant &)
    {
        ++calls;
        const qint64 id = eventdevice_id.toLongLong();
        if (!offsets.contains(id) || cam_id.toInt() != 0)
            return {{"url", ""}, {"time offset", 0.0}};
        return {{"url", clip}, {"time offset", offsets.value(id)}};
    }
};

// A lap of `samples` samples half a second apart; SessionTime from `session_start` seconds.
ChannelResults lap(const SourceRef &source, int samples, double session_start)
{
    std::vector<double> elapsed, session;
    for (int i = 0; i < samples; ++i) {
        elapsed.push_back(i * 0.5 / 60.0);
        session.push_back((session_start + i * 0.5) / 60.0);
    }
    return make_results({make_column("ElapsedTime", source, elapsed, 0, 3, 3, "min", "Car 12"),
                         make_column("SessionTime", source, session, 0, 100, 3, "min", "Car 12")});
}

} // namespace

class TestVideoGauge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip; // 30 frames at 2 a second: frame n at n / 2 s, 15 s long
    ManualClock m_clock{50.0};
    std::unique_ptr<RenderHarness> m_harness;
    std::unique_ptr<ColorSequence> m_sequence;
    std::unique_ptr<SystemSettings> m_settings;
    ClipProvider m_provider;
    VideoGaugeBase *m_gauge = nullptr;

    bool pump_until(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            m_clock.advance(0.02);
            QTest::qWait(5);
        }
        return true;
    }

    VideoGaugeElement *element(const SourceRef &source) const { return m_gauge->element_for(source); }

    // The lap's video settled at its lap's start.
    bool added(const SourceRef &source, int samples, double session_start)
    {
        m_gauge->add_results({"ElapsedTime", "SessionTime"}, lap(source, samples, session_start));
        return pump_until([&] {
            VideoGaugeElement *e = element(source);
            return e && e->loaded() && e->initialization_completed();
        });
    }

    int shown(const SourceRef &source) const { return frame_number(element(source)->texture()); }

    // The colour of frame n as the window shows it, over the element.
    int on_screen(const SourceRef &source, int n)
    {
        const QImage shot = m_harness->grab_window();
        const QRect area = RenderHarness::item_rect(element(source)).adjusted(0, 0, 0, -12);
        return RenderHarness::count_color(shot, QColor(16 + 8 * n, 128, 64), 10, area);
    }

private slots:
    void initTestCase()
    {
        gauge_kinds_testing::import_gauge_kinds_plugins();
        QVERIFY(m_dir.isValid());
        m_clip = video_testing::make_numbered_clip(QDir(m_dir.path()), "lap.mp4", 30, 2, 320, 180, 5);
        QVERIFY(!m_clip.isEmpty());
        m_provider.clip = m_clip;
        m_provider.offsets = {{12, 0.0}, {14, -0.05}};
        Clock::set_default_clock(&m_clock);
    }
    void cleanupTestCase() { Clock::set_default_clock(nullptr); }

    void init()
    {
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
        m_settings->userPrefs()->wait_until_loaded();
        m_sequence = std::make_unique<ColorSequence>();
        m_harness = std::make_unique<RenderHarness>(QSize(800, 400));
        QQuickItem *root = m_harness->show("import QtQuick\nimport Brimla.GaugeKinds\n"
                                           "Item { width: 800; height: 400\n"
                                           "  VideoGauge { objectName: \"gauge\"; anchors.fill: parent } }");
        QVERIFY(root);
        m_gauge = root->findChild<VideoGaugeBase *>("gauge");
        QVERIFY(m_gauge);
        m_gauge->set_gauge_config(ConfigMap::from_variant_map({{"Gauge Type", QVariantMap{{"gauge", "Video"}}}}));
        m_gauge->set_settings(m_settings.get());
        m_gauge->set_color_sequence(m_sequence.get());
        m_gauge->set_datastore_wrapper(&m_provider);
    }
    void cleanup()
    {
        m_harness.reset();
        m_gauge = nullptr;
        QTRY_COMPARE(decoder_threads(), 0);
        m_sequence.reset();
        m_settings->userPrefs()->wait_for_saves();
        m_settings.reset();
    }

    void marker_shows_the_lap_sample_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<int>("frame");
        // The lap starts 1.5 s into the video (frame 3); each sample is half a second (a frame).
        QTest::newRow("first sample") << QList<int>{1} << 4;
        QTest::newRow("further on") << QList<int>{4} << 7;
        QTest::newRow("the last sample") << QList<int>{9} << 12;
        QTest::newRow("back to the start") << QList<int>{6, 0} << 3;
        QTest::newRow("past the end stays") << QList<int>{5, 10} << 8;
    }
    void marker_shows_the_lap_sample()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(int, frame);
        QVERIFY(added(LAP1, 10, 1.5));
        VideoGaugeElement *e = element(LAP1);
        QCOMPARE(shown(LAP1), 3);
        QVERIFY(qAbs(e->min_seek() - 0.1) < 1e-9);
        QVERIFY(!e->covered());
        for (int index : indexes)
            QVERIFY(m_gauge->deliver_data_index(LAP1, index));
        QVERIFY(pump_until([&] { return shown(LAP1) == frame; }));
        QCOMPARE(e->state(), QStringLiteral("pause"));
        QVERIFY(pump_until([&] { return on_screen(LAP1, frame) > 10000; }));
        // An index beyond the lap is refused and changes nothing.
        QVERIFY(!m_gauge->deliver_data_index(LAP1, 11));
    }

    void same_index_is_handled_once()
    {
        QVERIFY(added(LAP1, 10, 1.5));
        QVERIFY(m_gauge->deliver_data_index(LAP1, 4));
        QVERIFY(pump_until([&] { return shown(LAP1) == 7; }));
        element(LAP1)->seek(0.3, true); // moved elsewhere meanwhile
        QVERIFY(pump_until([&] { return shown(LAP1) == 9; }));
        QVERIFY(m_gauge->deliver_data_index(LAP1, 4));
        m_clock.advance(0.5);
        QTest::qWait(300);
        QCOMPARE(shown(LAP1), 9);
        QVERIFY(m_gauge->deliver_data_index(LAP1, 5));
        QVERIFY(pump_until([&] { return shown(LAP1) == 8; }));
    }

    void lap_before_its_video_is_covered()
    {
        // The video begins 3 s into the lap: "No video" on black until the marker gets there.
        QVERIFY(added(EARLY, 12, 0.0));
        VideoGaugeElement *e = element(EARLY);
        QVERIFY(e->min_seek() < 0);
        QVERIFY(m_gauge->deliver_data_index(EARLY, 2));
        QVERIFY(pump_until([&] { return e->covered(); }));
        QVERIFY(!e->video_available());
        QVERIFY(pump_until([&] {
            return RenderHarness::count_color(m_harness->grab_window(), Qt::black, 4, RenderHarness::item_rect(e))
                   > 300 * 300;
        }));
        QVERIFY(m_gauge->deliver_data_index(EARLY, 8)); // 4 s: 1 s into the video
        QVERIFY(pump_until([&] { return !e->covered() && shown(EARLY) == 2; }));
        QVERIFY(e->video_available());
    }

    void strips_show_lap_colours_of_several_laps()
    {
        QVERIFY(added(STRIP1, 10, 1.5));
        QCOMPARE(element(STRIP1)->lap_color().alpha(), 0); // one lap: no strip
        QVERIFY(added(STRIP2, 10, 3.0));
        QCOMPARE(m_gauge->videos_count(), 2);
        const QColor first = to_qcolor(m_gauge->lap_color(STRIP1));
        const QColor second = to_qcolor(m_gauge->lap_color(STRIP2));
        QVERIFY(first != second);
        QCOMPARE(element(STRIP1)->lap_color(), first);
        QCOMPARE(element(STRIP2)->lap_color(), second);
        // Side by side, each strip along the bottom of its video.
        const QImage shot = m_harness->grab_window();
        const QRect a = RenderHarness::item_rect(element(STRIP1)), b = RenderHarness::item_rect(element(STRIP2));
        QCOMPARE(a.width(), 400);
        QCOMPARE(b.left(), 400);
        QVERIFY(RenderHarness::count_color(shot, second, 6, QRect(b.left(), b.bottom() - 9, b.width(), 10)) > 3000);
        QCOMPARE(shown(STRIP2), 6);
        m_gauge->remove_channel("ElapsedTime", STRIP1);
        m_gauge->remove_channel("SessionTime", STRIP1);
        QCOMPARE(m_gauge->videos_count(), 1);
        QCOMPARE(element(STRIP2)->lap_color().alpha(), 0);
        QTRY_COMPARE(decoder_threads(), 1);
    }

    void videos_fill_a_2_by_2_grid_data()
    {
        QTest::addColumn<int>("laps");
        QTest::addColumn<QList<QRect>>("places");
        // The gauge is 800 x 400; the videos in the order their laps came.
        const QRect tl(0, 0, 400, 200), tr(400, 0, 400, 200), bl(0, 200, 400, 200), br(400, 200, 400, 200);
        QTest::newRow("one fills the gauge") << 1 << QList<QRect>{QRect(0, 0, 800, 400)};
        QTest::newRow("two side by side") << 2 << QList<QRect>{QRect(0, 0, 400, 400), QRect(400, 0, 400, 400)};
        QTest::newRow("three: two above, one below left") << 3 << QList<QRect>{tl, tr, bl};
        QTest::newRow("four: two rows of two") << 4 << QList<QRect>{tl, tr, bl, br};
        QTest::newRow("a fifth has no room") << 5 << QList<QRect>{tl, tr, bl, br};
    }
    void videos_fill_a_2_by_2_grid()
    {
        QFETCH(int, laps);
        QFETCH(QList<QRect>, places);
        QList<SourceRef> sources;
        for (int n = 0; n < laps; ++n) {
            sources << SourceRef(31 + n, 12);
            m_gauge->add_results({"ElapsedTime", "SessionTime"}, lap(sources.last(), 10, 1.5));
        }
        QCOMPARE(m_gauge->videos_count(), int(places.size()));
        const auto shown_places = [&] {
            QList<QRect> rects;
            for (const SourceRef &source : sources)
                if (VideoGaugeElement *e = element(source))
                    rects << RenderHarness::item_rect(e);
            return rects;
        };
        QTRY_COMPARE(shown_places(), places);
        QVERIFY(!m_gauge->findChild<QQuickItem *>("empty_label")->isVisible());
    }

    void lap_without_video_leaves_the_gauge_empty()
    {
        QVERIFY(m_gauge->findChild<QQuickItem *>("empty_label")->isVisible());
        m_gauge->add_results({"ElapsedTime", "SessionTime"}, lap(NONE, 10, 0.0));
        m_clock.advance(0.1);
        QCOMPARE(m_gauge->videos_count(), 0);
        QCOMPARE(m_gauge->selected_laps(), QList<SourceRef>{NONE});
        QVERIFY(m_gauge->findChild<QQuickItem *>("empty_label")->isVisible());
        QCOMPARE(decoder_threads(), 0);
    }

    void mute_and_unknown_camera()
    {
        QVERIFY(added(LAP1, 10, 1.5));
        VideoGaugeElement *e = element(LAP1);
        QCOMPARE(e->volume(), 1.0);
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->property("text").toString(), QString(QChar(0xF028)));
        QMetaObject::invokeMethod(buttons.first(), "release");
        QVERIFY(m_gauge->mute());
        QCOMPARE(e->volume(), 0.0);
        QCOMPARE(buttons.first()->property("text").toString(), QString(QChar(0xF6A9)));
        // A camera the lookup does not know: the video stays.
        const int calls = m_provider.calls;
        QVERIFY(!m_gauge->get_video_data_cb("Camera 3", 12, 400, new QVariantMap));
        e->set_current_camera("Camera 3");
        QCOMPARE(m_provider.calls, calls);
        QCOMPARE(e->video_url(), m_clip);
        QVERIFY(e->loaded());
        // "Camera 2" has no video here: the next refresh of the element asks again and the lap
        // keeps its video.
        e->set_current_camera("Camera 2");
        QCOMPARE(m_provider.calls, calls + 1);
        delete buttons.first();
    }

    void live_mode_plays_camera_zero()
    {
        m_settings->userPrefs()->set_dashboard_camera_urls({{"0", m_clip}});
        m_gauge->set_livestream_mode(true);
        VideoGaugeElement *live = m_gauge->live_element();
        QVERIFY(live);
        QCOMPARE(m_gauge->state(), QStringLiteral("play"));
        QCOMPARE(live->video_url(), m_clip);
        QVERIFY(pump_until([&] { return live->loaded() && live->initialization_completed(); }));
        QVERIFY(pump_until([&] { return frame_number(live->texture()) >= 2; }));
        QVERIFY(!live->covered());
        // Marker moves do nothing in live mode.
        QVERIFY(m_gauge->deliver_data_index(LAP1, 0));
    }
};

QTEST_MAIN(TestVideoGauge)
#include "tst_video_gauge.moc"
