#pragma once

// Clips made at test time with the ffmpeg program, and the frame a picture shows.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>

namespace brimla::video_testing {

// A clip of `frames` frames at `rate` frames a second, `width` x `height`, a key frame every
// `gop` frames, each frame one flat colour whose red is 16 + 8 x its number (frame_number reads
// it back). Empty when ffmpeg fails.
inline QString make_numbered_clip(const QDir &folder, const QString &name, int frames = 30, int rate = 10,
                                  int width = 320, int height = 240, int gop = 10)
{
    const QString file = folder.filePath(name);
    const QString source = QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4")
                               .arg(width)
                               .arg(height)
                               .arg(rate)
                               .arg(double(frames) / rate);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-loglevel", "error", "-f", "lavfi", "-i", source, "-vf",
                  "format=rgb24,geq=r='16+8*N':g='128':b='64'", "-frames:v", QString::number(frames), "-c:v",
                  "libx264", "-qp", "0", "-g", QString::number(gop), "-pix_fmt", "yuv444p", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QString();
    return file;
}

// The frame number a picture of a numbered clip shows at its centre (-1 for none).
inline int frame_number(const QImage &image)
{
    if (image.isNull())
        return -1;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    if (std::abs(c.green() - 128) > 12 || std::abs(c.blue() - 64) > 12)
        return -1;
    return int(std::lround((c.red() - 16) / 8.0));
}

} // namespace brimla::video_testing
