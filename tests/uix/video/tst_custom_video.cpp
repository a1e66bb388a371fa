// The video widget in a window (run under xvfb-run), on clips made by ffmpeg at test time whose
// frames are numbered by colour: the first frame shown and held, playing and pausing, precise and
// key-frame seeks, single steps, the newest frame winning, the decoder's size following the
// widget, refused sources, a source that never answers, and the decoder thread gone with its
// widget.
#include "core/timing/clock.h"
#include "tests/uix/video/video_clips.h"
#include "uix/testing/render_harness.h"
#include "uix/video/custom_video.h"
#include "uix/video/custom_video_ffmpeg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace brimla;
using brimla::testing::RenderHarness;
using brimla::video_testing::frame_number;

namespace {

// Threads of this process named "Next frame".
int decoder_threads()
{
    int count = 0;
    // On Linux this folder holds one entry for each thread of the process, and the file "comm" in
    // it holds the thread's name with a newline after it, hence the trimming. A thread that ends
    // between the listing and the opening is not counted.
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Next frame")
            ++count;
    }
    return count;
}

// Reads the number back from the colour of the picture the widget holds now, so it tells what was
// really drawn and not what the decoder claims.
int shown_frame(CustomVideo *video)
{
    return frame_number(video->texture());
}

} // namespace

class TestCustomVideo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Frame n lies at n / 10 seconds, which is why positions are compared with the frame number
    // divided by ten.
    QString m_clip; // 30 frames at 10 a second, a key frame every 10

    // A widget of the size showing the clip, loaded and paused on its first frame.
    CustomVideo *show_clip(RenderHarness &h, const QString &clip, QSize size = {320, 240},
                           ManualClock *clock = nullptr)
    {
        // Returns null if the QML does not yield the widget or the clip does not load in time.
        // Callers must check that themselves, since the test macros return without a value and so
        // cannot be used in this function.
        auto *video = qobject_cast<CustomVideo *>(
            h.show(QStringLiteral("import Brimla.Uix\nCustomVideo { width: %1; height: %2 }")
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8()));
        if (!video)
            return nullptr;
        video->set_source(clip);
        // A manual clock stands still by itself, so without this step the source would never load
        // and the wait below would run out.
        if (clock)
            clock->advance(0.02); // the source loads on the next frame
        if (!QTest::qWaitFor([&] { return video->loaded(); }, 10000))
            return nullptr;
        return video;
    }

private slots:
    // Runs once before the other slots. If a check fails here Qt Test skips them, so they may rely
    // on the clip being there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_clip = video_testing::make_numbered_clip(QDir(m_dir.path()), "numbered.mp4");
        QVERIFY2(!m_clip.isEmpty(), "ffmpeg could not make the clip");
    }

    void file_shows_its_first_frame_and_holds_it()
    {
        RenderHarness h({320, 240});
        CustomVideo *video = show_clip(h, m_clip);
        QVERIFY(video);
        QCOMPARE(video->state(), QStringLiteral("pause"));
        QCOMPARE(shown_frame(video), 0);
        QCOMPARE(video->position(), 0.0);
        QCOMPARE(video->duration(), 3.0);
        // On screen: the frame's colour fills the widget.
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), QColor(16, 128, 64), 10) > 320 * 240 * 9 / 10);
        // 400 ms is four frames long, so a clip that had begun to play would show.
        QTest::qWait(400);
        QCOMPARE(shown_frame(video), 0);
        // The decoder's word for this state is "paused", while the widget's own is "pause".
        QCOMPARE(video->ffplayer_ref()->state(), QStringLiteral("paused"));
    }

    void plays_and_pauses()
    {
        RenderHarness h({320, 240});
        CustomVideo *video = show_clip(h, m_clip);
        QVERIFY(video);
        video->set_state("play");
        QTRY_VERIFY_WITH_TIMEOUT(shown_frame(video) >= 4, 5000);
        video->set_state("pause");
        // The decoder pauses on its own thread, some time after the call. Waiting for it, then
        // handling the events already queued, lets a last frame arrive before the held number is
        // read.
        QTRY_COMPARE(video->ffplayer_ref()->state(), QStringLiteral("paused"));
        QCoreApplication::processEvents();
        const int held = shown_frame(video);
        QTest::qWait(400);
        QCOMPARE(shown_frame(video), held);
        QCOMPARE(video->position(), held / 10.0);
        // Played to the end, the last frame stays and the end is reported once.
        QSignalSpy ended(video, &CustomVideo::end_of_stream);
        video->set_state("play");
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 8000);
        QCOMPARE(shown_frame(video), 29);
        // Leaves time for a second report of the end, which the count below would show.
        QTest::qWait(200);
        QCOMPARE(ended.count(), 1);
    }

    // The expected frame is the fraction times 3 seconds times 10 frames: 0.43 is 1.29 seconds,
    // and the frame shown is 13, at 1.3.
    void seeks_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("precise");
        QTest::addColumn<int>("frame");
        QTest::newRow("start") << 0.0 << true << 0;
        QTest::newRow("middle, on a key frame") << 0.5 << true << 15;
        QTest::newRow("between frames") << 0.43 << true << 13;
        QTest::newRow("past a key frame") << 0.7 << true << 21;
        QTest::newRow("near the end") << 0.9 << true << 27;
        // No frame starts at 3.0 seconds; the last one starts at 2.9, so the end and anything past
        // it give frame 29. Fractions below 0 are held at the start.
        QTest::newRow("at the end") << 1.0 << true << 29;
        QTest::newRow("beyond the end") << 1.5 << true << 29;
        QTest::newRow("before the start") << -0.2 << true << 0;
        // 0.55 is 1.65 seconds, between the key frames 10 and 20. A seek that is not precise stops
        // at the key frame before that point.
        QTest::newRow("key frame only") << 0.55 << false << 10;
    }
    void seeks()
    {
        QFETCH(double, fraction);
        QFETCH(bool, precise);
        QFETCH(int, frame);
        RenderHarness h({320, 240});
        CustomVideo *video = show_clip(h, m_clip);
        QVERIFY(video);
        // The clip opens on frame 0, so a seek there would pass without doing anything.
        if (frame == 0) { // leave the first frame first
            video->seek(0.5, true);
            QTRY_COMPARE(shown_frame(video), 15);
        }
        video->seek(fraction, precise);
        QTRY_COMPARE(shown_frame(video), frame);
        QCOMPARE(video->state(), QStringLiteral("pause"));
        QCOMPARE(video->position(), frame / 10.0);
        // Two frames' time in which a seek on a paused clip must not start it playing.
        QTest::qWait(200);
        QCOMPARE(shown_frame(video), frame);
    }

    void single_steps()
    {
        RenderHarness h({320, 240});
        CustomVideo *video = show_clip(h, m_clip);
        QVERIFY(video);
        video->seek(0.5, true);
        QTRY_COMPARE(shown_frame(video), 15);
        for (int expected : {16, 17, 18}) {
            video->load_next_frame();
            // The flag drops as soon as the step is asked for. The new frame needs the event loop
            // to be drawn, and it runs in the next line, so the flag can be seen at false here.
            QCOMPARE(video->frame_rendered(), false);
            QTRY_VERIFY(video->frame_rendered());
            QCOMPARE(shown_frame(video), expected);
            QCOMPARE(video->state(), QStringLiteral("pause"));
        }
        QTest::qWait(300);
        QCOMPARE(shown_frame(video), 18);
    }

    void only_the_newest_frame_is_drawn()
    {
        RenderHarness h({320, 240});
        // Needs a higher frame rate than m_clip: at ten a second, the 300 ms below would bring
        // three frames and not the four that are asked for.
        const QString fast = video_testing::make_numbered_clip(QDir(m_dir.path()), "fast.mp4", 30, 30);
        QVERIFY(!fast.isEmpty());
        CustomVideo *video = show_clip(h, fast);
        QVERIFY(video);
        video->set_state("play");
        QTRY_VERIFY(shown_frame(video) >= 2);
        // Both values are read before the sleep with no events handled in between, so nothing can
        // be drawn between reading them and the standstill.
        const qint64 drawn = video->ffplayer_ref()->frames_drawn();
        const int before = shown_frame(video);
        QThread::msleep(300); // the main loop stands still while several frames are decoded
        QCoreApplication::processEvents();
        // Exactly one draw for the whole standstill: the frames decoded meanwhile replaced one
        // another, and the last of them was shown.
        QCOMPARE(video->ffplayer_ref()->frames_drawn(), drawn + 1);
        QVERIFY2(shown_frame(video) >= before + 4, qPrintable(QString::number(shown_frame(video))));
    }

    void pictures_follow_the_widget_size()
    {
        ManualClock clock(10.0);
        Clock::set_default_clock(&clock);
        // Runs on every way out, including the early return of a failed check. It is declared
        // after the clock, so it is destroyed first and the default never points to a dead clock.
        const auto restore = qScopeGuard([] { Clock::set_default_clock(nullptr); });
        {
            // The inner block ends the window and the widget while the manual clock is still the
            // default one.
            RenderHarness h({640, 480});
            CustomVideo *video = show_clip(h, m_clip, {320, 240}, &clock);
            QVERIFY(video);
            QCOMPARE(video->texture().size(), QSize(320, 240));
            // The picture is 4:3, so a height of 120 needs a width of 160, which fits into 200.
            // The height therefore governs, and the new picture should be 160 x 120.
            video->setSize(QSizeF(200, 120)); // height-bound: 120 high
            clock.advance(0.7);
            QVERIFY(video->update_pending());
            // A touch held on the widget holds the update back, however long.
            QPointingDevice *touch = QTest::createTouchDevice();
            // The event is sent when the temporary object that touchEvent() returns is destroyed,
            // at the end of the statement, so the next line already sees the touch.
            QTest::touchEvent(h.window(), touch).press(0, QPoint(50, 50), h.window());
            QVERIFY(video->touch_active());
            QVERIFY(!video->update_pending());
            clock.advance(5);
            // A fresh frame shows the size the decoder works with: still the old one, although 5
            // seconds are far more than the usual delay.
            video->load_next_frame();
            QTRY_VERIFY(video->frame_rendered());
            QCOMPARE(video->texture().size(), QSize(320, 240));
            QTest::touchEvent(h.window(), touch).release(0, QPoint(50, 50), h.window());
            QVERIFY(!video->touch_active());
            // The release starts the delay anew. It is still pending after 0.74 seconds and done
            // after 0.76, so the time before the touch does not count.
            clock.advance(0.74);
            QVERIFY(video->update_pending());
            clock.advance(0.02);
            QVERIFY(!video->update_pending());
            // Paused: the picture shown is drawn again at the new size, on the same frame.
            const int paused_frame = shown_frame(video);
            // The clock is manual but the decoder thread runs in real time, so its result has to
            // be waited for.
            QTRY_COMPARE(video->texture().size(), QSize(160, 120));
            QCOMPARE(shown_frame(video), paused_frame);
            video->load_next_frame();
            QTRY_VERIFY(video->frame_rendered());
            QCOMPARE(video->texture().size(), QSize(160, 120));
            // Fetching the shown picture again must not move the decoder on: the next step gives
            // the frame right after it.
            QCOMPARE(shown_frame(video), paused_frame + 1);
            // The marker moves on and the widget is resized again before the main loop has
            // drawn the frame the marker asked for: the picture fetched again at the new size is
            // that frame.
            video->seek(0.2, true);
            QTRY_COMPARE(shown_frame(video), 6);
            video->setSize(QSizeF(300, 180));
            video->seek(0.8, true);
            // Longer than the delay, so the update for the new size runs now. 180 high at 4:3
            // gives 240 x 180, and 0.8 of 3 seconds is frame 24.
            clock.advance(0.8);
            QVERIFY(!video->update_pending());
            // Size and frame are tested together, as either could be right for a moment on a
            // picture that is then replaced.
            QTRY_VERIFY(video->texture().size() == QSize(240, 180) && shown_frame(video) == 24);
            QTest::qWait(200);
            QCOMPARE(shown_frame(video), 24);
        }
    }

    void refused_source_makes_no_decoder()
    {
        RenderHarness h({320, 240});
        auto *video = qobject_cast<CustomVideo *>(h.show("import Brimla.Uix\nCustomVideo { width: 320; height: 240 }"));
        QVERIFY(video);
        // Both parts name the real clip, so the file itself gives no reason to refuse. What is
        // refused is the form of the address, with which FFmpeg would join several files.
        video->set_source("concat:" + m_clip + "|" + m_clip);
        QTRY_VERIFY(!video->error().isEmpty());
        QVERIFY(!video->ffplayer_ref());
        QVERIFY(!video->loaded());
        QCOMPARE(decoder_threads(), 0);
    }

    void source_that_never_answers_gives_up()
    {
        QTcpServer silent; // accepts and never sends a byte
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
        RenderHarness h({320, 240});
        auto *video = qobject_cast<CustomVideo *>(h.show("import Brimla.Uix\nCustomVideo { width: 320; height: 240 }"));
        QVERIFY(video);
        // Set before the source, so that the decoder made for it gives up after half a second.
        video->set_options({{"setup_timeout", 0.5}});
        video->set_source(QStringLiteral("tcp://127.0.0.1:%1").arg(silent.serverPort()));
        QTRY_VERIFY(video->ffplayer_ref());
        // Shows that the connection was made. The error below then comes from waiting for data and
        // not from a failed connection.
        QTRY_VERIFY(!held.isEmpty());
        QCOMPARE(decoder_threads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(video->error(), QStringLiteral("set-up timed out"), 5000);
        QCOMPARE(video->ffplayer_ref()->state(), QStringLiteral("error"));
        QVERIFY(!video->loaded());
        // The thread ends although the widget and its decoder object are still there, in the state
        // "error".
        QTRY_COMPARE(decoder_threads(), 0);
    }

    void decoder_thread_ends_with_its_widget()
    {
        // The video sits inside an Item so that it can be deleted alone, while the root shown by
        // the harness stays.
        RenderHarness h({320, 240});
        QQuickItem *root = h.show("import QtQuick\nimport Brimla.Uix\n"
                                  "Item { CustomVideo { objectName: \"video\"; width: 320; height: 240 } }");
        QVERIFY(root);
        auto *video = root->findChild<CustomVideo *>("video");
        QVERIFY(video);
        video->set_source(m_clip);
        QTRY_VERIFY(video->loaded());
        video->set_state("play");
        QCOMPARE(decoder_threads(), 1);
        QPointer<CustomVideoFFmpeg> decoder = video->ffplayer_ref();
        delete video;
        // Checked without waiting, unlike in the other tests: deleting the widget has to delete
        // the decoder and wait for its thread to end, even in the middle of playing.
        QVERIFY(!decoder);
        QCOMPARE(decoder_threads(), 0);
    }

    void new_source_replaces_the_decoder()
    {
        RenderHarness h({320, 240});
        CustomVideo *video = show_clip(h, m_clip);
        QVERIFY(video);
        const QString other = video_testing::make_numbered_clip(QDir(m_dir.path()), "other.mp4", 10, 10, 160, 120);
        QVERIFY(!other.isEmpty());
        // The pointer turns null when the first decoder is deleted. Waiting for that before
        // checking loaded() makes sure that the answer is about the new source.
        QPointer<CustomVideoFFmpeg> first = video->ffplayer_ref();
        video->set_source(other);
        QTRY_VERIFY(!first);
        QTRY_VERIFY(video->loaded());
        // The widget is 320 x 240, but the clip is smaller and its pictures are not scaled up.
        QCOMPARE(video->texture().size(), QSize(160, 120));
        QCOMPARE(decoder_threads(), 1);
        // An empty source takes the decoder away and puts none in its place, so no thread is left.
        video->set_source(QString());
        QTRY_VERIFY(!video->ffplayer_ref());
        QTRY_COMPARE(decoder_threads(), 0);
        QVERIFY(!video->loaded());
    }
};

QTEST_MAIN(TestCustomVideo)
#include "tst_custom_video.moc"
