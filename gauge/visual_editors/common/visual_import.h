#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace brimla {
class SystemSettings;
}

// The file imports of the visual gauge editors (analog, digital, linear): pictures for the
// background, needle and mask, and the font of the value labels. Each editor's selector hands
// the chosen path to check_image_file / check_font_file; a refusal is a toast text the editor
// shows (a refused file is never silent). An accepted picture is encoded with encode_image_file,
// an accepted font read with load_font_data.
//
// Every picture is decoded with a cap on its pixel size before its pixels are read, so a small
// file that claims a huge picture never allocates it.
namespace brimla::visual_import {

// The largest picture file, in megabytes of 1,048,576 bytes.
inline constexpr int MAX_FILE_SIZE = 2;
inline constexpr qint64 MAX_FILE_BYTES = qint64(MAX_FILE_SIZE) * 1048576;
// Encoded pictures fit within this box (scaled down, never up, aspect kept).
inline constexpr QSize THUMBNAIL_SIZE{1000, 1000};
inline constexpr int THUMBNAIL_QUALITY = 90;
// The decoder's cap: pictures wider or taller than this are refused before they are read.
inline constexpr int MAX_DECODED_SIDE = 10000;
// The decoder's allocation cap, in megabytes.
inline constexpr int MAX_DECODED_MB = 256;
// The largest font file read (a font travels inside the visual settings).
inline constexpr qint64 MAX_FONT_BYTES = 16 * 1048576;

// The picture extensions accepted, and the font's.
const QStringList &image_extensions();
const QStringList &font_extensions();
// The chooser filters: ("image", "*.png", "*.jpg", "*.jpeg") and ("*.ttf").
QVariantList image_filters();
QVariantList font_filters();

// A file's extension: the text after the last dot of its file name, in lower case; empty when
// the name has no dot ("PHOTO.PNG" -> "png", "gauge.bg.png" -> "png", "README" -> "").
QString file_extension(const QString &path);

// Checks a chosen picture: its extension and its size. Nothing when it is accepted, else the
// toast text ("Please select a png/jpg/jpeg file", or "Image size is too large, maximum should
// be 2MB"). A missing or unreadable file is refused too.
std::optional<QString> check_image_file(const QString &path);
// Checks a chosen font: its extension (no size limit beyond MAX_FONT_BYTES). Nothing when it
// is accepted, else the toast text.
std::optional<QString> check_font_file(const QString &path);

// The picture of a file, decoded with the caps above; nothing (with the reason) when it cannot
// be read or is too large.
std::optional<QImage> read_image_capped(const QString &path, QString *error = nullptr);
// The picture as base64 text of a PNG: converted to RGBA, shrunk with a Lanczos filter to fit
// within THUMBNAIL_SIZE when it is larger; nothing when it cannot be encoded.
std::optional<QString> encode_image(const QImage &image);
// read_image_capped then encode_image.
std::optional<QString> encode_image_file(const QString &path, QString *error = nullptr);

// A font file as the gauges store it: the lower-case MD5 hex digest of its bytes and the base64
// text of those bytes. Nothing (with the reason) when the file cannot be read, is larger than
// MAX_FONT_BYTES, or is not a font the font database can load.
struct FontData
{
    QString digest;
    QString encoded;
    bool operator==(const FontData &) const = default;
};
std::optional<FontData> load_font_data(const QString &path, QString *error = nullptr);

// True when a stored font path lies inside the application's fonts folder (FontsManager's
// font_dir, resolved with symbolic links): the only paths a look loaded from a configuration
// or a preset may make a gauge open.
bool is_in_fonts_folder(const QString &path);

// The folder a chooser opens in: "preferences" / option (import_image_dir, import_font_dir),
// the platform's pictures folder by default; and storing the folder of an accepted file.
inline const QString IMAGE_DIR_OPTION = QStringLiteral("import_image_dir");
inline const QString FONT_DIR_OPTION = QStringLiteral("import_font_dir");
QString import_folder(SystemSettings *settings, const QString &option);
void remember_folder(SystemSettings *settings, const QString &option, const QString &file_path);

} // namespace brimla::visual_import
