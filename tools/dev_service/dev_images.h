#pragma once

#include <QByteArray>
#include <QString>

namespace brimla::dev {

// Pictures of the generated data, drawn here and written as PNG, the same for the same key:
// a round avatar with the initials of `text` on a colour of the key, and a wide picture
// (a profile or preview image) with the initials over a road in that colour.
QByteArray avatar_png(const QString &key, const QString &text, int size = 128);
QByteArray picture_png(const QString &key, const QString &text, int width = 480, int height = 270);

// An RGBA image (4 bytes a pixel, rows top to bottom) as PNG.
QByteArray encode_png(int width, int height, const QByteArray &rgba);

// "image/png" or "image/jpeg" for bytes of those formats, else empty.
QByteArray image_content_type(const QByteArray &bytes);

} // namespace brimla::dev
