/*
 * Builds one short MP4 per camera with the ffmpeg program and serves it over HTTP, whole or by
 * byte range. A request is matched to a route, its event device is looked up in the service's
 * data, and the clip comes from a cache in memory that is filled on first use. The event device
 * only decides between an answer and a 404: the bytes depend on the camera alone, so all devices
 * share the same two clips. An empty byte array stands for failure throughout and ends as a 404.
 */
#include "tools/dev_service/dev_video.h"

#include "tools/dev_service/dev_service.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>

namespace brimla::dev {

namespace {

// The pattern of each camera: camera 0 the moving colour test pattern, camera 1 the bars.
QString pattern(int camera)
{
    return camera == 0 ? QStringLiteral("testsrc2=size=640x360:rate=10") : QStringLiteral("smptehdbars=size=640x360:rate=10");
}

// Runs ffmpeg and blocks until it ends, so the first caller for a camera waits for the whole
// encoding.
QByteArray generate(int camera)
{
    // Static, so the folder lasts until the process ends and is then removed with the clips in it.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString file = folder.filePath(QStringLiteral("camera%1.mp4").arg(camera));
    const QString label = camera == 0 ? QStringLiteral("Camera 1") : QStringLiteral("Camera 2");
    // The colon inside pts is escaped because drawtext separates its options with colons.
    const QString text = QStringLiteral("drawtext=text='%1  %{pts\\:hms}':x=20:y=h-60:fontsize=36:"
                                        "fontcolor=white:box=1:boxcolor=black@0.6")
                             .arg(label);
    const QStringList common{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), pattern(camera)};
    // A keyframe every 10 frames at 10 frames a second gives one seek point per second, and
    // faststart puts the index ahead of the picture data, so playback can begin before the end is
    // fetched.
    const QStringList output{QStringLiteral("-t"), QString::number(VIDEO_SECONDS), QStringLiteral("-c:v"),
                             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                             QStringLiteral("-g"), QStringLiteral("10"), QStringLiteral("-pix_fmt"),
                             QStringLiteral("yuv420p"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), file};
    // With the running time written on it where ffmpeg can draw text, else the bare pattern.
    for (const bool with_text : {true, false}) {
        QStringList args = common;
        if (with_text)
            args << QStringLiteral("-vf") << text;
        args << output;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), args);
        // This also fails when ffmpeg cannot be started. The next attempt may overwrite a partial
        // file because of -y.
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
            continue;
        QFile clip(file);
        if (clip.open(QIODevice::ReadOnly))
            return clip.readAll();
    }
    qWarning().noquote() << QStringLiteral("DevService: could not make the demo video (is ffmpeg installed?)");
    return {};
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" within `size`; false for anything else.
bool parse_range(const QByteArray &header, qint64 size, qint64 *first, qint64 *last)
{
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto m = form.match(QString::fromLatin1(header.trimmed()));
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()) || size <= 0)
        return false;
    // The suffix form asks for the last n bytes: with size 1000, "bytes=-200" gives 800 to 999,
    // and an n above the size gives the whole clip.
    if (m.captured(1).isEmpty()) {
        const qint64 n = m.captured(2).toLongLong();
        *first = std::max<qint64>(0, size - n);
        *last = size - 1;
    } else {
        *first = m.captured(1).toLongLong();
        *last = m.captured(2).isEmpty() ? size - 1 : std::min(size - 1, m.captured(2).toLongLong());
    }
    // Refuses a start past the end, such as "bytes=1000-" for size 1000, and "bytes=-0", which
    // gives 1000 to 999.
    return *first <= *last && *first < size;
}

} // namespace

QString video_path(qint64 eventdevice_id, int camera)
{
    return QStringLiteral("/videos/eventdevice/%1/camera%2.mp4").arg(eventdevice_id).arg(camera);
}

QByteArray demo_video(int camera)
{
    static QMutex mutex;
    static std::array<QByteArray, 2> clips;
    if (camera < 0 || camera > 1)
        return {};
    // Held while the clip is generated, so a second caller waits for the result instead of
    // starting ffmpeg on the same file. A failure leaves the entry empty and the next call tries
    // again.
    QMutexLocker lock(&mutex);
    if (clips[std::size_t(camera)].isEmpty())
        clips[std::size_t(camera)] = generate(camera);
    return clips[std::size_t(camera)];
}

void add_video_routes(DevService &service)
{
    service.add_route(
        "GET", QStringLiteral("/videos/eventdevice/([0-9]+)/camera([01])\\.mp4"),
        [&service](DevCall &call) {
            if (!service.data().eventdevices.contains(call.id(1)))
                return DevResponse::not_found();
            const QByteArray clip = demo_video(int(call.id(2)));
            if (clip.isEmpty())
                return DevResponse::not_found();
            DevResponse response;
            response.content_type = "video/mp4";
            response.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
            // Without a Range header these bounds cover the whole clip and the status keeps its
            // default.
            qint64 first = 0, last = clip.size() - 1;
            const QByteArray range = call.request.value("Range");
            if (!range.isEmpty()) {
                if (!parse_range(range, clip.size(), &first, &last)) {
                    response.status = 416;
                    response.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(clip.size())));
                    return response;
                }
                response.status = 206;
                response.headers.append(qMakePair(QByteArray("Content-Range"),
                                                  "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                      + '/' + QByteArray::number(clip.size())));
            }
            // Both bounds are inclusive, hence the + 1: "bytes=0-99" sends 100 bytes.
            response.body = clip.mid(first, last - first + 1);
            return response;
        },
        false);
}

} // namespace brimla::dev
