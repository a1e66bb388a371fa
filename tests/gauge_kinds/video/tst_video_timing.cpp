// The video gauge's rules without a window: where in a lap's video each sample stands, when the
// video covers the lap, the video data provider's list and the camera list, read strictly.
#include "gauge_kinds/video/video_data_provider.h"
#include "gauge_kinds/video/video_gauge_element.h"

#include <QTest>

using namespace brimla;

// Checks the arithmetic that places a lap inside its video, and the reading of the stored video
// and camera lists, by calling the functions directly with tables of values. Qt Test runs each
// _data function first and then the test of the same name once per row. Session start, offset and
// elapsed time are in minutes while video duration is in seconds, and seek positions are fractions
// of the duration. For the stored lists, an entry of the wrong type or text that is not JSON
// yields an empty result.
class TestVideoTiming : public QObject
{
    Q_OBJECT

private slots:
    void seek_positions_data()
    {
        QTest::addColumn<double>("session_start");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("max_elapsed");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("min_seek");
        QTest::addColumn<double>("max_seek");
        QTest::addColumn<double>("seek");
        // 12.0 min into the session, 0.5 min offset, a 30 minute video, a 1.8 minute lap.
        QTest::newRow("inside a long video") << 12.0 << 0.5 << 1.8 << 1800.0 << 0.5 << 0.41667 << 0.47667 << 0.43333;
        // A seek is (session start + offset + elapsed) * 60 / duration. Here (12.0 + 0.5) * 60 =
        // 750 s, and 750 / 1800 = 0.41667, the same as min_seek because no lap time has passed.
        QTest::newRow("lap start") << 12.0 << 0.5 << 1.8 << 1800.0 << 0.0 << 0.41667 << 0.47667 << 0.41667;
        // At the lap's full 1.8 minutes the position is 14.3 * 60 = 858 s, and 858 / 1800 =
        // 0.47667, which is max_seek.
        QTest::newRow("lap end") << 12.0 << 0.5 << 1.8 << 1800.0 << 1.8 << 0.41667 << 0.47667 << 0.47667;
        // The lap starts 60 s before the video's first frame, so min_seek is negative, -60 / 600 =
        // -0.1, and is not clamped to 0. One minute into the lap the seek reaches 0.
        QTest::newRow("video begins after the lap") << 0.0 << -1.0 << 2.0 << 600.0 << 1.0 << -0.1 << 0.1 << 0.0;
        QTest::newRow("video of its lap alone") << 0.0 << 0.0 << 1.5 << 90.0 << 0.75 << 0.0 << 1.0 << 0.5;
        // A duration of 0 is counted as one second, which avoids a division by zero. The results
        // may then pass 1: 0.02 minutes gives 1.2.
        QTest::newRow("no duration yet: one second") << 0.0 << 0.01 << 0.01 << 0.0 << 0.0 << 0.6 << 1.2 << 0.6;
    }
    void seek_positions()
    {
        QFETCH(double, session_start);
        QFETCH(double, offset);
        QFETCH(double, max_elapsed);
        QFETCH(double, duration);
        QFETCH(double, elapsed);
        QFETCH(double, min_seek);
        QFETCH(double, max_seek);
        QFETCH(double, seek);
        LapVideoTiming t{session_start, offset, max_elapsed, duration};
        // The expected values are rounded to five decimals, so the comparison allows for that: 780
        // / 1800 is 0.433333..., not 0.43333.
        QVERIFY(qAbs(t.min_seek() - min_seek) < 1e-5);
        QVERIFY(qAbs(t.max_seek() - max_seek) < 1e-5);
        QVERIFY(qAbs(t.seek_for_elapsed(elapsed) - seek) < 1e-5);
    }

    void coverage_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("lap_seconds");
        QTest::addColumn<bool>("covered");
        // A ten minute video; the lap starts a minute before it, or a minute into it.
        QTest::newRow("before the video begins") << -1.0 << 30.0 << false;
        // The place in the video is lap seconds plus offset * 60, here 60 - 60 = 0. The first
        // instant already counts as covered.
        QTest::newRow("the video begins") << -1.0 << 60.0 << true;
        QTest::newRow("late in the video") << -1.0 << 600.0 << true;
        // 658 - 60 = 598 s, exactly 2 s before the end of the 600 s video, and that limit itself
        // is no longer covered.
        QTest::newRow("within 2 s of its end") << -1.0 << 658.0 << false;
        QTest::newRow("inside: the start") << 1.0 << 0.0 << true;
        // 537.9 + 60 = 597.9 s, just short of the 598 s limit that the next row hits.
        QTest::newRow("inside: 2 s before the end") << 1.0 << 537.9 << true;
        QTest::newRow("inside: at the last 2 s") << 1.0 << 538.0 << false;
    }
    void coverage()
    {
        QFETCH(double, offset);
        QFETCH(double, lap_seconds);
        QFETCH(bool, covered);
        // The lap's length is 5 minutes, yet a row at 600 lap seconds is expected to be covered:
        // the video's bounds decide, not the lap's.
        LapVideoTiming t{0.0, offset, 5.0, 600.0};
        QCOMPARE(t.covers(lap_seconds), covered);
    }

    void lap_start_against_the_video()
    {
        // Seconds against seconds: a lap 3 minutes in is beyond a 2 minute video, not before it.
        LapVideoTiming t{3.0, 0.0, 1.0, 120.0};
        QVERIFY(t.lap_start_beyond_video());
        // The answers follow the duration held at the time of the call: 180 s lies beyond 120 s
        // but within 240 s. The end then counts from 240 - 2 = 238 s.
        t.duration = 240.0;
        QVERIFY(!t.lap_start_beyond_video());
        QVERIFY(t.end_of_video(238.0));
        QVERIFY(!t.end_of_video(237.9));
    }

    void provider_list_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QVariant>("device");
        QTest::addColumn<QVariant>("camera");
        QTest::addColumn<QString>("url");
        QTest::addColumn<double>("offset");
        const QString list = "{\"12\": {\"0\": {\"url\": \"/v/a.mp4\", \"time offset\": -0.5}, \"1\": {\"url\": \"/v/b.mp4\"}}, \"13\": {\"0\": {\"url\": 7}}, \"14\": {\"0\": {\"url\": \"/v/c.mp4\", \"time offset\": \"1\"}}, \"15\": []}";
        QTest::newRow("camera 0") << list << QVariant(12) << QVariant(0) << "/v/a.mp4" << -0.5;
        // The list's keys are text, so the number 12 and the text "12" must find the same entry.
        QTest::newRow("id as text") << list << QVariant("12") << QVariant(0) << "/v/a.mp4" << -0.5;
        // A missing offset is accepted and read as 0, unlike one of the wrong type.
        QTest::newRow("camera 1, no offset") << list << QVariant(12) << QVariant(1) << "/v/b.mp4" << 0.0;
        QTest::newRow("unknown camera") << list << QVariant(12) << QVariant(2) << "" << 0.0;
        QTest::newRow("unknown device") << list << QVariant(99) << QVariant(0) << "" << 0.0;
        QTest::newRow("live: no device") << list << QVariant() << QVariant(0) << "" << 0.0;
        QTest::newRow("url no text") << list << QVariant(13) << QVariant(0) << "" << 0.0;
        // An offset stored as text rejects the whole entry, so even its valid url is not returned.
        QTest::newRow("offset no number") << list << QVariant(14) << QVariant(0) << "" << 0.0;
        QTest::newRow("cameras no map") << list << QVariant(15) << QVariant(0) << "" << 0.0;
        QTest::newRow("single quotes") << "{'12': {'0': {'url': '/v/a.mp4'}}}" << QVariant(12) << QVariant(0) << ""
                                       << 0.0;
        QTest::newRow("not a map") << "[1, 2]" << QVariant(12) << QVariant(0) << "" << 0.0;
        QTest::newRow("empty text") << "" << QVariant(12) << QVariant(0) << "" << 0.0;
    }
    void provider_list()
    {
        QFETCH(QString, list);
        QFETCH(QVariant, device);
        QFETCH(QVariant, camera);
        QFETCH(QString, url);
        QFETCH(double, offset);
        const QVariantMap answer = VideoDataProvider::lookup(list, device, camera);
        // A key missing from the answer also reads as empty text, or as 0 for the offset, so these
        // checks accept either form of a refusal.
        QCOMPARE(answer.value("url").toString(), url);
        QCOMPARE(answer.value("time offset").toDouble(), offset);
    }

    void camera_list_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::newRow("JSON") << "{\"0\": \"/dev/video0\", \"1\": \"/dev/video2\"}" << "/dev/video0";
        QTest::newRow("an address") << "{\"0\": \"rtsp://cam.local/live\"}" << "rtsp://cam.local/live";
        QTest::newRow("single quotes") << "{'0': '/dev/video0'}" << "";
        // An apostrophe inside a JSON string is ordinary text and must come through unchanged,
        // while single quotes used as delimiters are refused.
        QTest::newRow("quote inside a name") << "{\"0\": \"/srv/it's.mp4\"}" << "/srv/it's.mp4";
        QTest::newRow("no camera 0") << "{\"1\": \"/dev/video1\"}" << "";
        // Only text is taken as a source; the number 0 is not turned into a device.
        QTest::newRow("number") << "{\"0\": 0}" << "";
        QTest::newRow("list") << "[\"/dev/video0\"]" << "";
        QTest::newRow("nothing stored") << "{}" << "";
    }
    void camera_list()
    {
        QFETCH(QString, text);
        QFETCH(QString, source);
        QCOMPARE(live_camera_source(text), source);
    }
};

// Starts a QCoreApplication without GUI support, so these tests need no display.
QTEST_GUILESS_MAIN(TestVideoTiming)
#include "tst_video_timing.moc"
