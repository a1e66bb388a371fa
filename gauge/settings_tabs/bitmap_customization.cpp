/*
 * Backs the bitmap gauge's settings tab: it turns a chosen picture into a base64 PNG of limited
 * size, stores it in the panel's configuration section and serves a preview of it. Loading a
 * configuration and choosing a file both end in store_image, then update m_encoded and signal the
 * change. preview_source decodes m_encoded again on each call and fits it to the current preview
 * size. A configuration without a picture gets the blank circle.
 */
#include "gauge/settings_tabs/bitmap_customization.h"

#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "uix/popup/toasts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brimla {

namespace {

const QString IMAGE_OPTION = QStringLiteral("encoded_gauge_image");

QByteArray png_bytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The preview entry is whatever m_encoded holds at the time of the call, so this map changes once
// a picture is loaded or chosen.
SettingsPanelCustomizationView::Defaults BitmapCustomizationLogic::defaults() const
{
    return {{QStringLiteral("keep_aspect_ratio"), QStringLiteral("1")},
            {IMAGE_OPTION, QString()},
            {QStringLiteral("encoded_preview_image"), m_encoded}};
}

bool BitmapCustomizationLogic::accepts(const QString &option, const QString &text) const
{
    if (option == QLatin1String("keep_aspect_ratio"))
        return text == QLatin1String("0") || text == QLatin1String("1");
    return true;
}

// A picture smaller than THUMBNAIL_SIZE both ways keeps its size; others are fitted into that box
// with their proportions kept. If the box were 200 x 200, a 400 x 100 picture would become 200 x
// 50. A null image gives an empty string, which callers take as failure.
QString BitmapCustomizationLogic::encode_image(const QImage &source)
{
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    QSize box = image.size();
    if (!(box.width() < THUMBNAIL_SIZE.width() && box.height() < THUMBNAIL_SIZE.height()))
        box = THUMBNAIL_SIZE;
    if (box.width() < 1 || box.height() < 1)
        return {};
    QImage out = image;
    if (image.width() > box.width() || image.height() > box.height()) {
        const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio);
        // A very long, thin picture can round to a height or width of 0 when fitted, so each side
        // is raised to at least 1 pixel.
        out = gauge_images::lanczos_scaled(image, fitted.expandedTo(QSize(1, 1)));
    }
    return QString::fromLatin1(png_bytes(out).toBase64());
}

QString BitmapCustomizationLogic::encode_file(const QString &path)
{
    return encode_image(QImage(path));
}

QString BitmapCustomizationLogic::blank_circle_path(const QString &base_dir)
{
    return QDir(base_dir).filePath(QStringLiteral("resource/settings/blank_circle.png"));
}

QString BitmapCustomizationLogic::preview_source() const
{
    if (m_encoded.isEmpty() || m_preview_size.width() < 1 || m_preview_size.height() < 1)
        return {};
    const QImage image = QImage::fromData(QByteArray::fromBase64(m_encoded.toLatin1()), "PNG");
    if (image.isNull())
        return {};
    const QSize fitted = image.size().scaled(m_preview_size.toSize(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // The preview only shrinks. With a 100 x 50 picture, a 60 x 60 area gives 60 x 30, while a 300
    // x 300 area leaves it at 100 x 50.
    const QImage preview = fitted.width() < image.width() ? gauge_images::lanczos_scaled(image, fitted) : image;
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png_bytes(preview).toBase64());
}

void BitmapCustomizationLogic::set_preview_size(QSizeF size)
{
    if (m_preview_size == size)
        return;
    m_preview_size = size;
    // The picture itself is the same, but preview_source depends on the size too, so its readers
    // have to ask again.
    emit bitmap_image_encoded_changed();
}

void BitmapCustomizationLogic::on_gauge_config()
{
    SettingsPanelCustomizationView::on_gauge_config();
    QString encoded = config()->parser().find(panel_section(), IMAGE_OPTION).value_or(QString());
    // An empty value counts as no picture. If the blank circle cannot be read either, the empty
    // text is stored and the next load tries again.
    if (encoded.isEmpty()) {
        encoded = settings() ? encode_file(blank_circle_path(settings()->base_dir())) : QString();
        if (encoded.isEmpty())
            log_error("BitmapCustomizationView: Cannot read the blank circle picture");
        store_image(encoded);
    }
    m_encoded = encoded;
    emit bitmap_image_encoded_changed();
}

void BitmapCustomizationLogic::store_image(const QString &encoded)
{
    config()->set(panel_section(), IMAGE_OPTION, encoded);
    write_section();
}

QString BitmapCustomizationLogic::import_folder() const
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!settings() || !settings()->userPrefs())
        return fallback;
    return settings()->userPrefs()->get_pref(QStringLiteral("preferences"), QStringLiteral("import_image_dir"), fallback);
}

// Uses only the first path. Each refusal returns before anything is changed, so the previous
// picture, its name and the remembered folder stay.
void BitmapCustomizationLogic::image_selected(const QStringList &paths)
{
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    const QFileInfo file(paths.first());
    const QString extension = file.suffix().toLower();
    if (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("jpeg")) {
        toast(QStringLiteral("Please select a png/jpg/jpeg file"));
        return;
    }
    // Bytes are divided by 1048576, and a file of exactly MAX_FILE_SIZE passes. A file that does
    // not exist has size 0 and passes too; encode_file then returns an empty string for it.
    if (double(file.size()) / 1048576.0 > MAX_FILE_SIZE) {
        toast(QStringLiteral("Image size is too large, maximum should be %1MB").arg(MAX_FILE_SIZE));
        return;
    }
    const QString encoded = encode_file(file.filePath());
    if (encoded.isEmpty()) {
        log_warning("BitmapCustomizationView: Cannot read the picture {}", file.filePath());
        return;
    }
    m_image_name = file.fileName();
    emit bitmap_image_name_changed();
    store_image(encoded);
    // Set before the signal, so that handlers reading the preview get the new picture and not the
    // old one.
    m_encoded = encoded;
    emit bitmap_image_encoded_changed();
    if (settings() && settings()->userPrefs())
        settings()->userPrefs()->set_pref(QStringLiteral("preferences"), QStringLiteral("import_image_dir"),
                                          file.absolutePath());
}

} // namespace brimla
