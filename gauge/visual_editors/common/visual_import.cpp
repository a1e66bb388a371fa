/*
 * Checks, decodes and encodes the picture and font files that a gauge editor imports, and keeps
 * the folder its file chooser opens in. The checks return nothing when a file is accepted and a
 * toast text when it is refused, while the readers return nothing on failure and put the reason in
 * an optional error string. A picture passes from a capped decode through RGBA conversion and
 * shrinking to base64 PNG text. A font becomes a digest and base64 text. Only the remembered
 * folder outlasts a call, in the user preferences.
 */
#include "gauge/visual_editors/common/visual_import.h"

#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace brimla::visual_import {

namespace {

// Reading and storing the folder share this preference section, so a stored folder is found again
// at the next import.
const QString PREFERENCES = QStringLiteral("preferences");

QString extension_refusal(const QStringList &extensions)
{
    return QStringLiteral("Please select a %1 file").arg(extensions.join(QLatin1Char('/')));
}

} // namespace

const QStringList &image_extensions()
{
    static const QStringList list{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return list;
}

const QStringList &font_extensions()
{
    static const QStringList list{QStringLiteral("ttf")};
    return list;
}

QVariantList image_filters()
{
    // The list has a single entry, itself a list: the group's label first, then its patterns.
    return {QVariant(QStringList{QStringLiteral("image"), QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                 QStringLiteral("*.jpeg")})};
}

QVariantList font_filters() { return {QStringLiteral("*.ttf")}; }

QString file_extension(const QString &path)
{
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "a.b/README" gives an empty text. A name that ends in a dot gives one too.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return name.mid(dot + 1).toLower();
}

std::optional<QString> check_image_file(const QString &path)
{
    // The extension is tested before the disk is touched, so a wrong type gets the "Please select"
    // text even when the file is missing.
    if (!image_extensions().contains(file_extension(path)))
        return extension_refusal(image_extensions());
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("Cannot read the file %1").arg(file.fileName());
    // The limit itself is accepted: 2 x 1,048,576 = 2,097,152 bytes pass, one byte more is
    // refused.
    if (file.size() > MAX_FILE_BYTES)
        return QStringLiteral("Image size is too large, maximum should be %1MB").arg(MAX_FILE_SIZE);
    return std::nullopt;
}

std::optional<QString> check_font_file(const QString &path)
{
    if (!font_extensions().contains(file_extension(path)))
        return extension_refusal(font_extensions());
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("Cannot read the file %1").arg(file.fileName());
    return std::nullopt;
}

std::optional<QImage> read_image_capped(const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<QImage> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QImageReader reader(path);
    reader.setAllocationLimit(MAX_DECODED_MB);
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded. A format that cannot tell its size ahead is refused here as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(QStringLiteral("not a picture (%1)").arg(reader.errorString()));
    if (size.width() > MAX_DECODED_SIDE || size.height() > MAX_DECODED_SIDE)
        return fail(QStringLiteral("picture of %1 x %2 pixels is larger than %3 x %3")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(MAX_DECODED_SIDE));
    // The allocation limit acts here, after the side check. A picture of 10000 x 10000 passes that
    // check, but at four bytes a pixel it needs about 381 MB, more than the 256 allowed, so the
    // read returns a null image.
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    return image;
}

std::optional<QString> encode_image(const QImage &source)
{
    if (source.isNull())
        return std::nullopt;
    QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    if (image.width() > THUMBNAIL_SIZE.width() || image.height() > THUMBNAIL_SIZE.height()) {
        // A picture of 4000 x 2000 becomes 1000 x 500. One of 5000 x 1 would scale to a height of
        // 0, and expandedTo keeps it at one pixel so that there is still something to encode.
        const QSize fitted = image.size().scaled(THUMBNAIL_SIZE, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        image = gauge_images::lanczos_scaled(image, fitted).convertToFormat(QImage::Format_RGBA8888);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", THUMBNAIL_QUALITY))
        return std::nullopt;
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QString> encode_image_file(const QString &path, QString *error)
{
    const auto image = read_image_capped(path, error);
    if (!image)
        return std::nullopt;
    auto encoded = encode_image(*image);
    if (!encoded && error)
        *error = QStringLiteral("the picture cannot be encoded");
    return encoded;
}

std::optional<FontData> load_font_data(const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<FontData> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("no such file %1").arg(path));
    // The size is tested before the file is loaded, because the whole font ends up in memory and
    // again as base64 text, a third longer.
    if (info.size() > MAX_FONT_BYTES)
        return fail(QStringLiteral("font file of %1 bytes is larger than %2").arg(info.size()).arg(MAX_FONT_BYTES));
    if (gauge_images::font_family_of_file(path).isEmpty())
        return fail(QStringLiteral("%1 is not a font").arg(info.fileName()));
    const auto pair = FontsManager::get_file_hash_and_encoded_font(path);
    if (!pair)
        return fail(QStringLiteral("cannot read %1").arg(path));
    return FontData{pair->first.toLower(), pair->second};
}

bool is_in_fonts_folder(const QString &path)
{
    if (path.isEmpty() || FontsManager::data_dir().isEmpty())
        return false;
    // Canonical paths resolve symbolic links and "..", so a link inside the folder that leads
    // outside is not counted as inside. They are empty for a path that does not exist, which gives
    // false below.
    const QString folder = QFileInfo(FontsManager::font_dir()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty())
        return false;
    // The added slash keeps a sibling folder out: with the folder "/x/fonts", "/x/fonts_old/a.ttf"
    // does not match. The folder itself does not match either.
    return file.startsWith(folder + QLatin1Char('/'));
}

QString import_folder(SystemSettings *settings, const QString &option)
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!settings || !settings->userPrefs())
        return fallback;
    return settings->userPrefs()->get_pref(PREFERENCES, option, fallback);
}

void remember_folder(SystemSettings *settings, const QString &option, const QString &file_path)
{
    if (!settings || !settings->userPrefs())
        return;
    settings->userPrefs()->set_pref(PREFERENCES, option, QFileInfo(file_path).absolutePath());
}

} // namespace brimla::visual_import
