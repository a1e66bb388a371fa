/*
 * Reads and writes single entries of the gauge configuration map, checking the type of a value
 * before using it, so that a wrong shape gives an empty answer instead of a converted one.
 * channel_meta_with_overrides joins the smaller readers: it takes the name from the channel
 * section, finds the record in the available list and lays the stored numbers over a copy of it.
 */
#include "gauge/editor/gauge_config_map.h"

#include <cmath>
#include <limits>

namespace brimla::gauge_config_map {

std::optional<QString> gauge_type(const ConfigMap &config)
{
    const auto section = config.map(GAUGE_TYPE);
    if (!section)
        return std::nullopt;
    const QVariant value = section->value(GAUGE);
    // The type is compared first because toString() would turn a number such as 5 into the text
    // "5" and pass it off as a type key.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

void set_gauge_type(ConfigMap &config, const QString &type_key) { config.child(GAUGE_TYPE).set_value(GAUGE, type_key); }

std::optional<ConfigMap> visual_settings(const ConfigMap &config)
{
    const auto settings = config.map(SETTINGS);
    if (!settings)
        return std::nullopt;
    return settings->map(VISUAL_SETTINGS);
}

std::optional<int> splitter_height(const ConfigMap &config)
{
    const QVariant value = config.value(SPLITTER_HEIGHT);
    double number = 0;
    if (is_json_number(value)) {
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding blanks are dropped, so " 240 " reads as 240, while "240px" fails to parse
        // and reads as nothing.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // This must come before the conversion: a text can parse to infinity or NaN, and a number such
    // as 1e12 does not fit an int.
    if (!std::isfinite(number) || std::abs(number) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    // Halves round away from zero: 24.5 gives 25 and -24.5 gives -25.
    return int(std::lround(number));
}

void set_splitter_height(ConfigMap &config, int height) { config.set_value(SPLITTER_HEIGHT, qint64(height)); }

std::optional<QString> single_channel(const ConfigMap &section)
{
    const QVariant value = section.value(CHANNEL);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // An empty text is returned as it is, so a caller that needs a real name has to test for it.
    return value.toString();
}

// Order and duplicates are kept, while empty texts and items of other types are dropped: the list
// "RPM", "", 3, "RPM" gives "RPM", "RPM".
QStringList channel_names(const ConfigMap &section)
{
    const QVariant value = section.value(CHANNEL);
    QStringList names;
    if (value.typeId() == QMetaType::QString) {
        if (!value.toString().isEmpty())
            names << value.toString();
    } else if (const auto list = as_config_list(value)) {
        for (const QVariant &item : list->items())
            if (item.typeId() == QMetaType::QString && !item.toString().isEmpty())
                names << item.toString();
    }
    return names;
}

std::optional<ConfigMap> channel_overrides(const ConfigMap &section, const QString &channel)
{
    const auto overrides = section.map(OVERRIDES);
    if (!overrides)
        return std::nullopt;
    return overrides->map(channel);
}

namespace {

std::optional<double> number_of(const ConfigMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!is_json_number(value) || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

std::optional<ChannelMeta> channel_meta_with_overrides(const ConfigMap &config, const QList<ChannelMeta> &available)
{
    if (available.isEmpty())
        return std::nullopt;
    const auto section = config.map(CHANNEL_SECTION);
    if (!section)
        return std::nullopt;
    const auto name = single_channel(*section);
    if (!name || name->isEmpty())
        return std::nullopt;
    std::optional<ChannelMeta> found;
    // The loop has no early exit, so that a later record with the same name replaces an earlier
    // one.
    for (const ChannelMeta &meta : available)
        if (meta.name == *name)
            found = meta;
    if (!found)
        return std::nullopt;
    // Each override counts on its own: a record of 0 to 100 with only a max_value of 250 becomes 0
    // to 250 and keeps its precision.
    if (const auto overrides = channel_overrides(*section, *name)) {
        if (const auto min = number_of(*overrides, MIN_VALUE))
            found->min = *min;
        if (const auto max = number_of(*overrides, MAX_VALUE))
            found->max = *max;
        // The map may hold a fraction where the record needs a whole number, so 2.6 becomes 3.
        if (const auto precision = number_of(*overrides, PRECISION))
            found->precision = int(std::lround(*precision));
    }
    return found;
}

} // namespace brimla::gauge_config_map
