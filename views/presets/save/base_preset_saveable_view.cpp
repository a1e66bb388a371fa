/*
 * Holds what the preset save and edit views share: the preview picture and the conversion of
 * preset values arriving from QML. A picture is kept at full size for saving, next to a reduced
 * data address for display, and set_preview_image() updates the two together. When saving,
 * create_preview_file() turns the full picture into a named, base64-coded JPEG.
 * plain_preset_data() and preset_record() are independent of that state and unwrap script values
 * and config containers into plain variants or a preset record.
 */
#include "views/presets/save/base_preset_saveable_view.h"

#include "core/util/config_map.h"
#include "core/util/logger.h"
#include "uix/popup/toasts.h"
#include "views/presets/save/preset_preview.h"

#include <QBuffer>
#include <QDateTime>
#include <QJSValue>

namespace brimla {

namespace {

// What the editor shows: a PNG of at most this width, so the data address stays small.
constexpr int SHOWN_PREVIEW_WIDTH = 800;

QString data_address(const QImage &image)
{
    if (image.isNull())
        return QString();
    // Only wider pictures are reduced, with their proportions kept: 1600x900 is shown as 800x450,
    // while 640x480 stays as it is.
    const QImage shown = image.width() > SHOWN_PREVIEW_WIDTH
                             ? image.scaledToWidth(SHOWN_PREVIEW_WIDTH, Qt::SmoothTransformation)
                             : image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    shown.save(&buffer, "PNG");
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing; the text is about a third
    // longer than the PNG.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

BasePresetSaveableView::BasePresetSaveableView(QQuickItem *parent) : QQuickItem(parent) {}

void BasePresetSaveableView::set_brimla(BrimlaService *brimla)
{
    if (m_brimla == brimla)
        return;
    m_brimla = brimla;
    emit brimla_changed();
}

void BasePresetSaveableView::set_mapping_type(const QString &mapping_type)
{
    if (m_mapping_type == mapping_type)
        return;
    m_mapping_type = mapping_type;
    emit mapping_type_changed();
}

void BasePresetSaveableView::set_preview_image(const QImage &image)
{
    // Only clearing an already empty preview is skipped. Pixels are not compared, so setting an
    // equal picture encodes it again and emits the signal.
    if (image.isNull() && m_preview_image.isNull())
        return;
    m_preview_image = image;
    m_preview_source = data_address(image);
    emit preview_image_changed();
}

QImage BasePresetSaveableView::create_preview_image() const
{
    // Works from the full-size picture, not from the reduced one the editor shows.
    return preset_preview::preview_of(m_preview_image, class_name());
}

BasePresetSaveableView::PreviewFile BasePresetSaveableView::create_preview_file() const
{
    // Without a picture both the name and the content stay empty, which callers can take as no
    // preview to send.
    if (m_preview_image.isNull())
        return {};
    const QByteArray jpeg = preset_preview::jpeg_bytes(create_preview_image());
    // The content is bare base64 without the "data:" prefix used for display. The name takes the
    // current time in milliseconds, so it differs between saves.
    return {preset_preview::preview_file_name(m_mapping_type, user_id(), QDateTime::currentMSecsSinceEpoch()),
            QString::fromLatin1(jpeg.toBase64())};
}

bool BasePresetSaveableView::update_preview_image(const QString &path)
{
    const preset_preview::ReadPicture read = preset_preview::read_picture_file(path);
    // A file that cannot be read leaves the previous preview in place. The user sees a general
    // message, and the actual reason goes to the log.
    if (read.image.isNull()) {
        toast(QStringLiteral("Error loading preview image: please ensure the image file is valid"));
        log_warning(class_name() + QStringLiteral(": Cannot load the preview image {}: {}"), path, read.error);
        return false;
    }
    set_preview_image(read.image);
    return true;
}

QString BasePresetSaveableView::user_id() const
{
    // Tested from the outside in, as each step needs the one before; without a signed-in user the
    // id is empty.
    if (!m_brimla || !m_brimla->api() || !m_brimla->api()->brimla_user)
        return QString();
    return m_brimla->api()->brimla_user->user_id.toString();
}

QVariant BasePresetSaveableView::plain_preset_data(const QVariant &data)
{
    // Unwrapped first and passed through again, because a script value can itself hold one of the
    // config containers below. Any other type comes back unchanged.
    if (data.metaType() == QMetaType::fromType<QJSValue>())
        return plain_preset_data(data.value<QJSValue>().toVariant());
    if (data.metaType() == QMetaType::fromType<ConfigMap>())
        return data.value<ConfigMap>().to_variant_map();
    if (data.metaType() == QMetaType::fromType<ConfigList>())
        return data.value<ConfigList>().to_variant_list();
    return data;
}

BrimlaPreset BasePresetSaveableView::preset_record(const QVariant &preset)
{
    if (preset.metaType() == QMetaType::fromType<BrimlaPreset>())
        return preset.value<BrimlaPreset>();
    // Tested before the map case, so a preset record wrapped in a script value comes out as that
    // record instead of being read key by key.
    if (preset.metaType() == QMetaType::fromType<QJSValue>())
        return preset_record(preset.value<QJSValue>().toVariant());
    if (preset.canConvert<QVariantMap>()) {
        const QVariantMap map = preset.toMap();
        // An upper-case "URI" marks a map in the service's own JSON form, which goes to its
        // parser; one the parser rejects gives an empty record.
        if (map.contains(QStringLiteral("URI"))) {
            try {
                return get_preset_from_json(map);
            } catch (const std::exception &) {
                return {};
            }
        }
        // Other maps use the record's own field names, in exactly this spelling. A missing key
        // leaves an invalid variant, or an empty text for the uri, so partly filled maps are
        // accepted.
        BrimlaPreset record;
        record.uri = map.value(QStringLiteral("uri")).toString();
        record.preset_id = map.value(QStringLiteral("preset_id"));
        record.name = map.value(QStringLiteral("name"));
        record.notes = map.value(QStringLiteral("notes"));
        record.preset_data = map.value(QStringLiteral("preset_data"));
        record.type = map.value(QStringLiteral("type"));
        record.private_ = map.value(QStringLiteral("private_"));
        record.preview_image_url = map.value(QStringLiteral("preview_image_url"));
        return record;
    }
    return {};
}

} // namespace brimla
