/*
 * Converts channel records between their short-key JSON form and typed fields. Text fields are
 * taken as they come, while numeric ones pass through to_number() or to_whole_number(), which
 * throw ChannelMetaError naming the key and the value. The collection reads a list by running
 * from_json() on a new default record for each element, so an absent key leaves that field's
 * default.
 */
#include "core/data/channel_meta.h"
#include "core/util/checked_integer.h"

#include "core/util/config_map.h"
#include "core/util/logger.h"

#include <cmath>
#include <limits>

namespace brimla {

int to_whole_number(const QVariant &value, const char *what)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: {
        const qint64 v = value.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        if (const std::optional<int> whole = checked_integer<int>(value.toDouble()))
            return *whole;
        break;
    }
    // The text must be a whole decimal number once trimmed: " 12 " gives 12, while "12.0" or an
    // empty text falls through to the throw below.
    case QMetaType::QString: {
        const int v = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return v;
        break;
    }
    default:
        break;
    }
    throw ChannelMetaError(
        format("invalid literal for {}: '{}'", what, value).toStdString());
}

namespace {

double to_number(const QVariant &value, const char *what)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw ChannelMetaError(format("invalid number for {}: '{}'", what, value).toStdString());
    return d;
}

} // namespace

// Fields are assigned in the order below, so a throw leaves the earlier ones overwritten: a bad
// "prec" comes after the name, units, min and max have changed. A caller that needs all or nothing
// reads into a temporary record.
void ChannelMeta::from_json(const QVariantMap &json)
{
    if (json.contains(QStringLiteral("nm")))
        name = json.value(QStringLiteral("nm")).toString();
    if (json.contains(QStringLiteral("ut")))
        units = json.value(QStringLiteral("ut")).toString();
    if (json.contains(QStringLiteral("min")))
        min = to_number(json.value(QStringLiteral("min")), "min");
    if (json.contains(QStringLiteral("max")))
        max = to_number(json.value(QStringLiteral("max")), "max");
    if (json.contains(QStringLiteral("prec")))
        precision = to_whole_number(json.value(QStringLiteral("prec")), "prec");
    if (json.contains(QStringLiteral("sr")))
        sampleRate = to_whole_number(json.value(QStringLiteral("sr")), "sr");
    if (json.contains(QStringLiteral("type")))
        type = to_whole_number(json.value(QStringLiteral("type")), "type");
}

// Uses the same keys as from_json(), so a record written here can be read back.
QVariantMap ChannelMeta::to_dict() const
{
    return {
        {QStringLiteral("nm"), name},
        {QStringLiteral("ut"), units},
        {QStringLiteral("min"), min},
        {QStringLiteral("max"), max},
        {QStringLiteral("prec"), precision},
        {QStringLiteral("sr"), sampleRate},
        {QStringLiteral("type"), type},
    };
}

QString ChannelMeta::to_string() const
{
    return format("ChannelMeta - {}({}) min/max ({}/{}) prec: {} sr: {}", name, units, min, max, precision,
                  sampleRate);
}

// Tests one UTF-16 unit at a time, so a character stored as a surrogate pair is dropped even if it
// is a letter. "Oil-Temp (1)" becomes "OilTemp 1".
QString ChannelMeta::filter_name(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSpace() || c == QLatin1Char('_'))
            out.append(c);
    }
    return out;
}

void ChannelMetaCollection::fromJson(const QVariantList &json)
{
    // The old records go before anything is read, so a throw from a later element leaves just the
    // records read up to then.
    channel_metas.clear();
    for (const QVariant &element : json) {
        auto meta = make_channel_meta();
        meta->from_json(to_plain(element).toMap());
        channel_metas.append(meta);
    }
}

} // namespace brimla
