#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace brimla::preset_preview {

// Every uploaded preview is this wide, JPEG at this quality.
inline constexpr int PREVIEW_IMAGE_WIDTH = 1000;
inline constexpr int PREVIEW_IMAGE_QUALITY = 85;

// Pictures chosen by the user are read only below these bounds (the size is read from the
// file's header before anything is decoded).
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr qint64 MAX_PICTURE_PIXELS = 40'000'000;
inline constexpr qint64 MAX_PICTURE_FILE_BYTES = 64 * 1024 * 1024;

// The picture resampled to `size` with a Lanczos (a = 3) filter, as RGB888.
QImage lanczos_resize(const QImage &picture, QSize size);

// The height of a preview of a picture of that size: the whole part of 1000 / width * height
// (at least 1, at most MAX_PICTURE_SIDE).
int preview_height(QSize picture_size);

// The picture as it is uploaded: alpha dropped (the colour channels kept as they stand), then
// resized to PREVIEW_IMAGE_WIDTH wide. A null picture answers a null image.
QImage preview_of(const QImage &picture, const QString &log_class = QStringLiteral("PresetSaveView"));

// JPEG bytes of an image at PREVIEW_IMAGE_QUALITY.
QByteArray jpeg_bytes(const QImage &image);

// "preset_<kind>_<user id>_<seconds since 1970 with their fraction>.jpg".
QString preview_file_name(const QString &mapping_type, const QString &user_id, qint64 msecs_since_epoch);

// The text after the last dot of the file name, lower case ("" without a dot).
QString file_extension(const QString &path);
bool is_accepted_picture(const QString &path);

// A picture file read as RGBA within the bounds above; on failure a null image and the reason.
struct ReadPicture
{
    QImage image;
    QString error;
};
ReadPicture read_picture_file(const QString &path);

} // namespace brimla::preset_preview
