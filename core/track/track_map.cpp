/*
 * Converts a track between a JSON object and its fields, and derives a numeric id, a display name
 * and key points from them. Reading throws for most values of the wrong type, takes null as empty,
 * and refuses a track whose creation time gives no positive number. Point lookups fall back in
 * steps, from sector point to finish to start/finish, so callers need not know which points a
 * track has.
 */
#include "core/track/track_map.h"
#include "core/util/checked_integer.h"

#include "core/util/logger.h"
#include "core/util/time_format.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimeZone>

namespace brimla {

namespace {

// Accepts text or a whole number, so an id given as 1234 becomes "1234". Null or missing gives a
// null QString, which to_dict() writes as null again, as distinct from an empty text.
QString text_of(const QJsonValue &v, const QString &key)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const std::optional<qint64> number = checked_integer<qint64>(v.toDouble());
        if (!number)
            throw TrackMapError(brimla::format("TrackMap: \"{}\" is not a text or a whole number", key));
        return QString::number(*number, 10);
    }
    if (v.isNull() || v.isUndefined())
        return QString();
    throw TrackMapError(brimla::format("TrackMap: \"{}\" is not a text", key));
}

std::optional<GeoPoint> point_of(const QJsonValue &v, const QString &key)
{
    // An empty text counts as no point, just like null or a missing key; any other value that is
    // not an array throws.
    if (v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    if (!v.isArray())
        throw TrackMapError(brimla::format("TrackMap: \"{}\" is not a point", key));
    return GeoPoint::fromPointJson(v);
}

void append_points(const QJsonValue &v, const QString &key, QList<GeoPoint> &out)
{
    if (v.isNull() || v.isUndefined())
        return;
    if (!v.isArray())
        throw TrackMapError(brimla::format("TrackMap: \"{}\" is not a list of points", key));
    const QJsonArray pairs = v.toArray();
    // Points are added to what the list already holds, and those before a bad one stay in it when
    // this throws. from_dict() fills a local object, so its caller never sees such a partial list.
    out.reserve(out.size() + pairs.size());
    for (const QJsonValue &pair : pairs) {
        const QJsonArray a = pair.toArray();
        const QJsonValue lat = a.size() > 0 ? a.at(0) : QJsonValue();
        const QJsonValue lon = a.size() > 1 ? a.at(1) : QJsonValue();
        try {
            out.append(GeoPoint::fromPoint(lat.isDouble() ? std::optional(lat.toDouble()) : std::nullopt,
                                           lon.isDouble() ? std::optional(lon.toDouble()) : std::nullopt));
        } catch (const GeoError &e) {
            // The key is added to the message, so it tells which of the lists held the bad point.
            throw TrackMapError(brimla::format("TrackMap: \"{}\": {}", key, e.text()));
        }
    }
}

QJsonArray points_json(const QList<GeoPoint> &points)
{
    QJsonArray a;
    for (const GeoPoint &p : points)
        a.append(p.toJson());
    return a;
}

// 32 hex digits of a version 1 (time-based) UUID: 100 ns ticks since 1582-10-15,
// a random clock sequence and a random node with the multicast bit set.
QString time_based_uuid_hex()
{
    constexpr quint64 gregorian_offset = 0x01B21DD213814000ULL;
    // A millisecond is 10000 ticks of 100 ns. The clock gives nothing finer, so a random 0 to 9999
    // fills the rest and helps ids made in the same millisecond to differ.
    const quint64 ticks = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ULL + gregorian_offset
        + QRandomGenerator::global()->bounded(10000U);
    const quint32 time_low = quint32(ticks & 0xFFFFFFFFULL);
    const quint16 time_mid = quint16((ticks >> 32) & 0xFFFFU);
    // The top 12 bits of the time share this field with the version, so the 13th digit of the text
    // is always 1.
    const quint16 time_hi = quint16(((ticks >> 48) & 0x0FFFU) | 0x1000U);
    // Keeps 14 random bits and sets the top two to the variant 10, so the 17th digit is 8, 9, a or
    // b.
    const quint16 clock_seq = quint16((QRandomGenerator::global()->generate() & 0x3FFFU) | 0x8000U);
    const quint64 node = (QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFULL) | 0x010000000000ULL;
    // The zero padding keeps the widths at 8, 4, 4, 4 and 12, which add up to 32; without it a
    // small value would shorten the text.
    return QStringLiteral("%1%2%3%4%5")
        .arg(time_low, 8, 16, QLatin1Char('0'))
        .arg(time_mid, 4, 16, QLatin1Char('0'))
        .arg(time_hi, 4, 16, QLatin1Char('0'))
        .arg(clock_seq, 4, 16, QLatin1Char('0'))
        .arg(node, 12, 16, QLatin1Char('0'));
}

} // namespace

TrackMap TrackMap::from_dict(const QJsonObject &map)
{
    TrackMap t;
    // toBool() gives false for anything that is not a boolean, so a wrong type does not throw
    // here.
    if (map.contains(QLatin1String("custom")))
        t.custom = map.value(QLatin1String("custom")).toBool();
    t.start_finish_point = point_of(map.value(QLatin1String("start_finish")), QStringLiteral("start_finish"));
    t.finish_point = point_of(map.value(QLatin1String("finish")), QStringLiteral("finish"));
    // A missing key leaves the field at its initial value, while a key set to null overwrites it
    // with a null text. URI and id below are read without this test, so a missing key makes them
    // null too.
    const auto keep_text = [&map](const char *key, QString &field) {
        const QString k = QString::fromLatin1(key);
        if (map.contains(k))
            field = text_of(map.value(k), k);
    };
    keep_text("country_code", t.country_code);
    keep_text("created", t.created);
    keep_text("updated", t.updated);
    keep_text("name", t.name);
    keep_text("configuration", t.configuration);
    if (map.contains(QLatin1String("length"))) {
        const QJsonValue v = map.value(QLatin1String("length"));
        if (!v.isDouble() && !v.isNull())
            throw TrackMapError(QStringLiteral("TrackMap: \"length\" is not a number"));
        t.length = v.toDouble();
    }
    t.URI = text_of(map.value(QLatin1String("URI")), QStringLiteral("URI"));
    t.track_id = text_of(map.value(QLatin1String("id")), QStringLiteral("id"));
    append_points(map.value(QLatin1String("track_map_array")), QStringLiteral("track_map_array"), t.map_points);
    append_points(map.value(QLatin1String("sector_points")), QStringLiteral("sector_points"), t.sector_points);
    // The short id comes from the created text, so null or a text that time_to_epoch() cannot read
    // gives 0 and refuses the track.
    if (t.short_id() <= 0)
        throw TrackMapRefused();
    return t;
}

QJsonObject TrackMap::to_dict() const
{
    // Tests isNull() and not isEmpty(), so an empty text is written as "" and only an unset one as
    // null.
    const auto text_or_null = [](const QString &s) { return s.isNull() ? QJsonValue() : QJsonValue(s); };
    QJsonObject o;
    o.insert(QStringLiteral("id"), text_or_null(track_id));
    o.insert(QStringLiteral("URI"), text_or_null(URI));
    o.insert(QStringLiteral("name"), text_or_null(name));
    o.insert(QStringLiteral("configuration"), text_or_null(configuration));
    o.insert(QStringLiteral("created"), text_or_null(created));
    o.insert(QStringLiteral("updated"), text_or_null(updated));
    o.insert(QStringLiteral("length"), length);
    o.insert(QStringLiteral("country_code"), text_or_null(country_code));
    o.insert(QStringLiteral("custom"), custom);
    // An unset point is left out altogether, not written as null; point_of() reads both as no
    // point.
    if (start_finish_point)
        o.insert(QStringLiteral("start_finish"), start_finish_point->toJson());
    if (finish_point)
        o.insert(QStringLiteral("finish"), finish_point->toJson());
    o.insert(QStringLiteral("track_map_array"), points_json(map_points));
    o.insert(QStringLiteral("sector_points"), points_json(sector_points));
    return o;
}

QString TrackMap::full_name() const
{
    // A configuration of blanks counts as none. "North" with "Long" gives "North (Long)"; without
    // a configuration the space of the format stays, giving "North ".
    const bool has_configuration = !configuration.isNull() && !configuration.trimmed().isEmpty();
    return brimla::format("{} {}", name, has_configuration ? QStringLiteral("(%1)").arg(configuration) : QString());
}

std::optional<GeoPoint> TrackMap::centerpoint() const
{
    if (map_points.isEmpty())
        return std::nullopt;
    // The answer is the first map point; no centre is computed.
    return map_points.first();
}

qint64 TrackMap::short_id() const
{
    if (created.isNull())
        return 0;
    // Derived from the creation time alone, so tracks with the same time share this id. 0 stands
    // for no usable time.
    return time_to_epoch(created).value_or(0);
}

std::optional<GeoPoint> TrackMap::get_finish_point() const
{
    // A missing and an invalid finish point both fall back to start/finish, which is returned
    // unchecked and may be empty.
    return GeoPoint::is_valid(finish_point) ? finish_point : start_finish_point;
}

std::optional<GeoPoint> TrackMap::get_sector_point(qsizetype index) const
{
    // With two sector points, -1 and 0 give the first, 1 the second, and 2 falls through to the
    // finish point, as does an invalid sector point.
    if (index < 0)
        index = 0;
    if (index >= sector_points.size() || !sector_points.at(index).valid())
        return get_finish_point();
    return sector_points.at(index);
}

bool TrackMap::is_stage_track() const
{
    // The same test as in get_finish_point(), so this is true exactly when that method answers
    // finish_point itself.
    return GeoPoint::is_valid(finish_point);
}

TrackMap TrackMap::create_new()
{
    TrackMap t;
    t.track_id = time_based_uuid_hex();
    // Filled together with the id because short_id() depends on it, and from_dict() refuses a
    // track whose short id is not positive.
    t.created = epoch_to_time(QDateTime::currentSecsSinceEpoch());
    return t;
}

QString TrackMap::to_string() const
{
    return brimla::format("{} {}: ({})", name, configuration, track_id);
}

} // namespace brimla
