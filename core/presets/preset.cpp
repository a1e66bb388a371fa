/*
 * Converts presets between the service's JSON and the Preset record. from_dict is strict about the
 * id, the mapping and the mapping type id, which throw PresetError when malformed, and lenient
 * about texts, which become null. to_dict writes the same keys back, so a saved record can be read
 * again by from_dict.
 */
#include "core/presets/preset.h"

#include "core/util/logger.h"
#include "core/util/checked_integer.h"

#include <QJsonValue>

#include <cmath>

namespace brimla {

namespace {

// A number is turned into its text; a missing key, null, boolean, array or object gives a null
// QString, which to_dict later writes as JSON null.
QString text_of(const QJsonObject &map, const char *key)
{
    const QJsonValue v = map.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return v.toVariant().toString();
    return QString();
}

// A whole number the way the service may send it: a number or a numeric text.
std::optional<qint64> whole_number(const QJsonValue &v)
{
    if (v.isDouble())
        return checked_integer<qint64>(v.toDouble()); // nothing beyond qint64: no shared id

    if (v.isString()) {
        // Surrounding blanks are allowed, so " 42 " gives 42, while "4.5" or an empty text fails
        // and ends as nullopt.
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QJsonValue text_or_null(const QString &s)
{
    // Tests for null and not for empty, so an empty text stays "" and only an absent one becomes
    // JSON null.
    return s.isNull() ? QJsonValue() : QJsonValue(s);
}

} // namespace

Preset Preset::from_dict(const QJsonObject &map)
{
    Preset p;
    const std::optional<qint64> id = whole_number(map.value(QLatin1String("id")));
    if (!id)
        throw PresetError(brimla::format("Preset: invalid id {}", map.value(QLatin1String("id")).toVariant()));
    p.mapping_id = *id;
    p.uri = text_of(map, "URI");
    p.name = map.contains(QLatin1String("name")) ? text_of(map, "name") : QStringLiteral("");
    // Catches a name that is present but null or of an unusable type, so that the name, unlike the
    // other texts, is not null after loading.
    if (p.name.isNull())
        p.name = QStringLiteral("");
    p.notes = text_of(map, "notes");
    p.created = text_of(map, "created");
    p.updated = text_of(map, "updated");
    p.more_info_url = text_of(map, "more_info_url");
    p.image_url = text_of(map, "image_url");
    const QJsonValue mapping = map.value(QLatin1String("mapping"));
    // A missing or null mapping leaves the optional empty, which differs from an empty map; a
    // text, number or array is refused.
    if (mapping.isObject())
        p.mapping = mapping.toObject().toVariantMap();
    else if (!mapping.isNull() && !mapping.isUndefined())
        throw PresetError(brimla::format("Preset {}: the mapping is not a map", p.mapping_id));
    // Absent and null both mean no type id, but a value that is given must be a whole number.
    if (map.contains(QLatin1String("mapping_type_id")) && !map.value(QLatin1String("mapping_type_id")).isNull()) {
        p.mapping_type_id = whole_number(map.value(QLatin1String("mapping_type_id")));
        if (!p.mapping_type_id)
            throw PresetError(brimla::format("Preset {}: invalid mapping_type_id", p.mapping_id));
    }
    p.mapping_type = text_of(map, "mapping_type");
    return p;
}

QJsonObject Preset::to_dict() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), mapping_id);
    o.insert(QStringLiteral("URI"), text_or_null(uri));
    o.insert(QStringLiteral("name"), text_or_null(name));
    o.insert(QStringLiteral("notes"), text_or_null(notes));
    o.insert(QStringLiteral("created"), text_or_null(created));
    o.insert(QStringLiteral("updated"), text_or_null(updated));
    o.insert(QStringLiteral("more_info_url"), text_or_null(more_info_url));
    o.insert(QStringLiteral("image_url"), text_or_null(image_url));
    o.insert(QStringLiteral("mapping"), mapping ? QJsonValue(QJsonObject::fromVariantMap(*mapping)) : QJsonValue());
    o.insert(QStringLiteral("mapping_type_id"), mapping_type_id ? QJsonValue(*mapping_type_id) : QJsonValue());
    o.insert(QStringLiteral("mapping_type"), text_or_null(mapping_type));
    return o;
}

QString Preset::image_file_name() const
{
    // The extension is looked for anywhere in the address, so one ending in ".png?v=2" still gives
    // "42.png" for id 42. The test is case-sensitive, and ".png" wins when both occur.
    if (image_url.contains(QLatin1String(".png")))
        return QString::number(mapping_id) + QStringLiteral(".png");
    if (image_url.contains(QLatin1String(".jpg")))
        return QString::number(mapping_id) + QStringLiteral(".jpg");
    return QString();
}

} // namespace brimla
