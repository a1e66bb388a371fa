/*
 * Turns a cloud preset record or a local preset map into one set of display values. The input is
 * unwrapped first, then its type picks the branch: what holds no BrimlaPreset is read as a map, so
 * an unusable value gives empty texts and id 0. Nothing is kept between calls.
 */
#include "views/presets/browser/preset_browser_support.h"
#include "core/util/checked_integer.h"
#include "service_client/brimla_records.h"

#include <QJSValue>

namespace brimla {

namespace {

QString text_of(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// A missing id, text that is no number and a value checked_integer refuses all become 0.
qint64 whole_id(const QVariant &value)
{
    bool number = false;
    const double raw = value.toDouble(&number);
    return number ? checked_integer<qint64>(raw).value_or(0) : 0;
}

} // namespace

QVariantMap PresetBrowserSupport::preset_fields(const QVariant &preset)
{
    QVariant value = preset;
    // A record still wrapped in a QJSValue would fail the type test below and be read as a local
    // map.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<BrimlaPreset>()) {
        const BrimlaPreset record = value.value<BrimlaPreset>();
        return {{"online", true},
                {"name", text_of(record.name)},
                {"notes", text_of(record.notes)},
                {"preset_id", record.preset_id},
                {"preview_image_path", text_of(record.preview_image_url)},
                {"rating", record.rating.toDouble()},
                {"rating_count", record.rating_count.toDouble()}};
    }
    const QVariantMap map = value.toMap();
    return {{"online", false},
            {"name", text_of(map.value("name"))},
            {"notes", text_of(map.value("notes"))},
            {"mapping_id", whole_id(map.value("mapping_id"))},
            {"preview_image_path", text_of(map.value("local_image_path"))},
            {"rating", 5.0},
            {"rating_count", 0.0}};
}

} // namespace brimla
