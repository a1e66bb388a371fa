#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Images and fonts that travel inside gauge visual settings. Those settings come from outside
// (shared presets), so every decoder here is bounded: the texts are checked to be base64 of at
// most a fixed size before anything is decoded, and pictures are checked for their pixel size
// before their pixels are read. Nothing here opens a file named by a setting.
namespace brimla::gauge_images {

// Caps on what a visual setting may carry, in decoded bytes and pixels.
inline constexpr qsizetype MAX_IMAGE_BYTES = 8 * 1024 * 1024;
inline constexpr qsizetype MAX_FONT_BYTES = 16 * 1024 * 1024;
inline constexpr int MAX_IMAGE_SIDE = 4096;

// The bytes of standard, padded base64 text of at most max_bytes decoded; nothing when the
// text is no such base64 or is longer. The empty text decodes to empty bytes.
std::optional<QByteArray> decode_base64(const QString &text, qsizetype max_bytes);
// Removes the outer of the two base64 layers of a stored image or font text: the inner text,
// itself checked to be base64 of at most max_bytes. Nothing on failure.
std::optional<QString> remove_outer_layer(const QString &stored, qsizetype max_bytes);
// Adds the outer layer (what an editor writes into the map).
QString add_outer_layer(const QString &encoded);

// The picture of a one-layer base64 PNG text: nothing for the empty text, bytes that are not
// a PNG file (only the PNG decoder ever reads them: no other format is guessed), undecodable
// bytes, or a picture above MAX_IMAGE_SIDE on either side. ARGB32 premultiplied.
std::optional<QImage> decode_image(const QString &encoded, QString *error = nullptr);

// The image resampled to `size` with a Lanczos (a = 3) filter, alpha kept premultiplied.
QImage lanczos_scaled(const QImage &image, QSize size);

// The image with every pixel multiplied by the colour (alpha too): how textures are tinted.
QImage tinted(const QImage &image, const QColor &color);

// The base64 text of a file's bytes in the Qt resources (a read-only file of the application).
QString encoded_resource(const QString &path);

// True for exactly 32 lower-case hexadecimal digits: the only form a font digest is taken in.
bool is_font_digest(const QString &digest);

// The family of a font file (registered with the font database once per path); empty when the
// file is no font.
QString font_family_of_file(const QString &path);

} // namespace brimla::gauge_images
