// The rules of the video widget that need no window: which sources reach FFmpeg, the capture
// size a camera is asked for, the length pictures are scaled to and where a picture is drawn.
#include "uix/video/custom_video.h"
#include "uix/video/video_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace brimla;
using brimla::video::VideoSource;

// Calls the rules as plain functions with tables of input and expected result. A temporary folder
// provides the real files that the source check looks for on the disk.
class TestVideoRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;
    // A named pipe: it exists and has a path like a file, but is not a regular one.
    QString m_fifo;

private slots:
    // Runs before the rows of the source test are built, which is needed because those rows
    // contain the two paths set here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The spaces make the plain path differ from its file address, where they are written as
        // %20.
        m_clip = m_dir.filePath("clip with spaces.mp4");
        QFile file(m_clip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is no video on purpose: the check decides by the kind of file and does not
        // look inside.
        file.write("not really a video, but a regular file");
        file.close();
        m_fifo = m_dir.filePath("pipe.mp4");
        QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    }

    void sources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("protocols");
        const int refused = int(VideoSource::Kind::Refused), file = int(VideoSource::Kind::File),
                  network = int(VideoSource::Kind::Network);
        // An accepted network source comes with this whole list, whichever scheme it uses, while a
        // file comes with "file" alone, so a local file cannot lead FFmpeg to the network.
        const QString net = "http,https,tcp,tls,rtsp,rtp,udp";
        // The prefix "file:" in the address given to FFmpeg fixes the protocol, so that no part of
        // the path can be read as another one.
        QTest::newRow("local file") << m_clip << file << "file:" + m_clip << "file";
        QTest::newRow("file address") << "file://" + QString(m_clip).replace(" ", "%20") << file << "file:" + m_clip
                                      << "file";
        QTest::newRow("http") << "http://127.0.0.1:3000/v.mp4" << network << "http://127.0.0.1:3000/v.mp4" << net;
        // The scheme is compared without regard to capitals, and the address is passed on as it
        // was written.
        QTest::newRow("https, capitals") << "HTTPS://example.com/v.mp4" << network << "HTTPS://example.com/v.mp4" << net;
        QTest::newRow("rtsp") << "rtsp://cam.local/stream" << network << "rtsp://cam.local/stream" << net;
        QTest::newRow("udp") << "udp://239.0.0.1:1234" << network << "udp://239.0.0.1:1234" << net;
        QTest::newRow("empty") << "" << refused << "" << "";
        QTest::newRow("ftp") << "ftp://example.com/v.mp4" << refused << "" << "";
        QTest::newRow("data") << "data://text/plain;base64,AAAA" << refused << "" << "";
        QTest::newRow("concat address") << "concat://a.mp4|b.mp4" << refused << "" << "";
        QTest::newRow("subfile address") << "subfile://,start,0,end,0,:/etc/passwd" << refused << "" << "";
        QTest::newRow("qrc address") << "qrc:///video.mp4" << refused << "" << "";
        // A single colon with no slashes is enough for FFmpeg to choose a protocol, so this form
        // must be refused as well as the ones with "://".
        QTest::newRow("protocol prefix") << "concat:/etc/passwd|/etc/hosts" << refused << "" << "";
        QTest::newRow("resource path") << ":/video.mp4" << refused << "" << "";
        QTest::newRow("resource by name") << "video.mp4" << refused << "" << "";
        QTest::newRow("missing file") << m_dir.filePath("missing.mp4") << refused << "" << "";
        QTest::newRow("folder") << m_dir.path() << refused << "" << "";
        // The pipe exists, so a test for existence alone would let it through. Opening one for
        // reading blocks until someone writes to it.
        QTest::newRow("fifo") << m_fifo << refused << "" << "";
        QTest::newRow("camera prefix only") << "/dev/video" << refused << "" << "";
        QTest::newRow("camera with letters") << "/dev/videoX" << refused << "" << "";
        // The path starts like a camera but climbs out to an ordinary file, so matching the
        // beginning is not enough: digits must follow up to the end.
        QTest::newRow("camera path climbing") << "/dev/video0/../../etc/passwd" << refused << "" << "";
        QTest::newRow("camera absent") << "/dev/video987" << refused << "" << "";
        QTest::newRow("http without host") << "http:///v.mp4" << refused << "" << "";
    }
    void sources()
    {
        QFETCH(QString, source);
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(QString, protocols);
        const VideoSource checked = video::check_video_source(source);
        // The kind is compared as a number, since the column holds an int.
        QCOMPARE(int(checked.kind), kind);
        QCOMPARE(checked.url, url);
        QCOMPARE(checked.protocols, protocols);
        // A refused source must give a reason and an accepted one must not, so callers can show
        // the reason as the error.
        QCOMPARE(checked.reason.isEmpty(), checked.accepted());
    }

    void camera_resolution_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("image_ratio");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("height_bound");
        QTest::addColumn<QSize>("capture");
        // At 16:9, 500 high needs about 889 wide, which fits into 1200, so the height governs. Of
        // the capture heights, 480 is nearest to 500.
        QTest::newRow("500 high, wider than the picture") << 1200.0 << 500.0 << 16.0 / 9 << 500 << true << QSize(848, 480);
        QTest::newRow("400 high") << 1200.0 << 400.0 << 16.0 / 9 << 400 << true << QSize(640, 360);
        // 480 is 50 away and 360 is 70 away, so the larger one wins here; at 400 it is 80 against
        // 40, and 360 wins.
        QTest::newRow("430 high") << 1200.0 << 430.0 << 16.0 / 9 << 430 << true << QSize(848, 480);
        QTest::newRow("40 high: at least 100") << 400.0 << 40.0 << 16.0 / 9 << 100 << true << QSize(320, 180);
        // The length is cut to 270. The heights 180 and 360 are both 90 away, and the first of
        // them, the smaller, is taken.
        QTest::newRow("270: the first on a tie") << 1200.0 << 270.7 << 16.0 / 9 << 270 << true << QSize(320, 180);
        // 1000 high would need about 1778 wide, more than 900, so the width governs. Widths are
        // then compared with widths: 848 is 52 away from 900.
        QTest::newRow("narrow: width-bound") << 900.0 << 1000.0 << 16.0 / 9 << 900 << false << QSize(848, 480);
        QTest::newRow("tall phone") << 500.0 << 888.0 << 16.0 / 9 << 500 << false << QSize(640, 360);
        QTest::newRow("very large") << 4000.0 << 2000.0 << 16.0 / 9 << 2000 << true << QSize(1920, 1080);
    }
    void camera_resolution()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, image_ratio);
        QFETCH(int, length);
        QFETCH(bool, height_bound);
        QFETCH(QSize, capture);
        const auto g = video::governing_length(width, height, image_ratio);
        // The result is optional and has to be checked before it is read below.
        QVERIFY(g);
        QCOMPARE(g->length, length);
        QCOMPARE(g->height_bound, height_bound);
        QCOMPARE(video::nearest_camera_resolution(g->length, g->height_bound), capture);
    }

    // The shape of the widget is its width over its height, which means nothing for a height of
    // zero or less. An empty result tells the caller that there is no length to scale to.
    void no_length_without_height()
    {
        QVERIFY(!video::governing_length(300, 0, 1.0));
        QVERIFY(!video::governing_length(300, -5, 1.0));
    }

    // With "contain" the whole picture is drawn and the target shrinks to leave margins. With
    // "cover" the whole item is filled and the source is cropped.
    void frame_rects_data()
    {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");
        // The scale is 400 / 320 = 1.25, giving 400 x 200, and the 200 left over in height is
        // split into 100 above and 100 below.
        QTest::newRow("contain, wide picture") << QSizeF(400, 400) << QSize(320, 160) << "contain"
                                               << QRectF(0, 100, 400, 200) << QRectF(0, 0, 320, 160);
        QTest::newRow("contain, tall picture") << QSizeF(400, 200) << QSize(100, 100) << "contain"
                                               << QRectF(100, 0, 200, 200) << QRectF(0, 0, 100, 100);
        // The scale is 400 / 160 = 2.5, so 400 / 2.5 = 160 of the 320 columns are visible, with 80
        // cropped on either side.
        QTest::newRow("cover, wide picture") << QSizeF(400, 400) << QSize(320, 160) << "cover"
                                             << QRectF(0, 0, 400, 400) << QRectF(80, 0, 160, 160);
        // The scale is 400 / 100 = 4, so 200 / 4 = 50 rows are visible, starting at row 25.
        QTest::newRow("cover, tall picture") << QSizeF(400, 200) << QSize(100, 100) << "cover"
                                             << QRectF(0, 0, 400, 200) << QRectF(0, 25, 100, 50);
    }
    void frame_rects()
    {
        QFETCH(QSizeF, item);
        QFETCH(QSize, image);
        QFETCH(QString, mode);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);
        const video::FrameRects rects = video::frame_rects(item, image, mode);
        QCOMPARE(rects.target, target);
        QCOMPARE(rects.source, source);
    }
};

// Starts a core application without a GUI, which is enough as nothing here opens a window, so the
// test needs no display.
QTEST_GUILESS_MAIN(TestVideoRules)
#include "tst_video_rules.moc"
