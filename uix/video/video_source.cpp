/*
 * Turns a widget's source text into a VideoSource that carries either an address with its protocol
 * list or a reason for refusal. The branches run in a fixed order: camera paths first, then text
 * with "://", then plain paths. Each branch returns, so a text under "/dev/video" never falls
 * through to the file check. Plain paths and "file" addresses meet in the same local check.
 */
#include "uix/video/video_source.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>

namespace brimla::video {

namespace {

const QStringList &allowed_protocols()
{
    static const QStringList list{"file", "http", "https", "tcp", "tls", "rtsp", "rtp", "udp"};
    return list;
}

// The kind keeps its default of Refused, and the address and protocols stay empty.
VideoSource refused(const QString &reason)
{
    VideoSource out;
    out.reason = reason;
    return out;
}

VideoSource local_file(const QString &path)
{
    if (path.isEmpty())
        return refused(QStringLiteral("empty path"));
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    struct stat st {};
    // Asks the system about the path and follows links, so a link to a regular file passes while a
    // folder or pipe is refused below.
    if (::stat(QFile::encodeName(absolute).constData(), &st) != 0)
        return refused(QStringLiteral("no such file"));
    if (!S_ISREG(st.st_mode))
        return refused(QStringLiteral("not a regular file"));
    VideoSource out;
    out.kind = VideoSource::Kind::File;
    // A relative name such as "http:a.mp4" in /work becomes "file:/work/http:a.mp4".
    out.url = QStringLiteral("file:") + absolute;
    out.protocols = QStringLiteral("file");
    return out;
}

} // namespace

bool is_allowed_protocol(const QString &scheme)
{
    // The match is case-sensitive, so callers pass the scheme in lower case.
    return allowed_protocols().contains(scheme);
}

VideoSource check_video_source(const QString &source)
{
    if (source.isEmpty())
        return refused(QStringLiteral("empty source"));
    // A C string ends at the first null, so stat would test a shorter path than the one handed on.
    if (source.contains(QChar(0)))
        return refused(QStringLiteral("invalid characters"));

    if (source.startsWith(QLatin1String("/dev/video"))) {
        // One to three digits: "/dev/video12" matches, "/dev/video1234" does not.
        static const QRegularExpression camera(QStringLiteral("^/dev/video[0-9]{1,3}$"));
        if (!camera.match(source).hasMatch())
            return refused(QStringLiteral("not a camera device path"));
        struct stat st {};
        if (::stat(QFile::encodeName(source).constData(), &st) != 0)
            return refused(QStringLiteral("no such camera"));
        if (!S_ISCHR(st.st_mode))
            return refused(QStringLiteral("not a camera device"));
        VideoSource out;
        out.kind = VideoSource::Kind::Camera;
        out.url = source;
        out.protocols = QStringLiteral("file");
        return out;
    }

    const qsizetype separator = source.indexOf(QLatin1String("://"));
    if (separator >= 0) {
        const QString scheme = source.left(separator).toLower();
        static const QRegularExpression scheme_form(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
        if (!scheme_form.match(scheme).hasMatch() || !is_allowed_protocol(scheme))
            return refused(QStringLiteral("protocol not allowed"));
        const QUrl url(source, QUrl::StrictMode);
        if (!url.isValid())
            return refused(QStringLiteral("malformed address"));
        if (scheme == QLatin1String("file"))
            return local_file(url.toLocalFile());
        if (url.host().isEmpty())
            return refused(QStringLiteral("address without a host"));
        VideoSource out;
        out.kind = VideoSource::Kind::Network;
        out.url = source;
        // Works on a copy, so the shared list keeps "file" while a network source cannot open
        // local files through nested protocols.
        QStringList network = allowed_protocols();
        network.removeAll(QStringLiteral("file"));
        out.protocols = network.join(QLatin1Char(','));
        return out;
    }

    return local_file(source);
}

} // namespace brimla::video
