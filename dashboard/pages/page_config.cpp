/*
 * Checks a page configuration and works out the geometry of pages, namely clamped frame centres
 * and sizes fitted to an aspect ratio. validate_page_config tests the top-level members and hands
 * the gauge list to check_flowgauge or check_freeform, which both pass the "config" of their
 * entries to check_gauge_config. The first failure ends the check and travels back up unchanged as
 * the refusal, its text naming the row or gauge counted from 1. The functions share no state and
 * leave the configuration as it was.
 */
#include "dashboard/pages/page_config.h"

#include "gauge/registry/gauge_registry.h"

#include <cmath>

namespace brimla {

namespace {

using namespace page_config;

PageConfigCheck refuse(const QString &why) { return {false, why}; }

// Compares the stored type itself, because QVariant would convert a number to text on request: a
// dash_name of 5 is refused, not read as "5".
bool is_text(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }
bool is_bool(const QVariant &v) { return v.metaType().id() == QMetaType::Bool; }

std::optional<double> finite_number(const QVariant &v)
{
    if (!is_json_number(v))
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// A gauge need not name a type: a missing or null section, a null type and an empty text all pass.
// What is present must have the right form.
PageConfigCheck check_gauge_config(const QVariant &value, const QString &where)
{
    const auto config = as_config_map(value);
    if (!config)
        return refuse(QStringLiteral("%1: the gauge configuration is not a map").arg(where));
    if (config->contains(GAUGE_TYPE_SECTION)) {
        const QVariant section = config->value(GAUGE_TYPE_SECTION);
        if (!is_json_null(section)) {
            const auto type_section = as_config_map(section);
            if (!type_section)
                return refuse(QStringLiteral("%1: \"Gauge Type\" is not a map").arg(where));
            const QVariant type = type_section->value(GAUGE_TYPE_KEY);
            if (!is_json_null(type)) {
                if (!is_text(type))
                    return refuse(QStringLiteral("%1: the gauge type is not a text").arg(where));
                const QString key = type.toString();
                // The key is looked up as migrate_gauge_type() returns it, so a stored key that
                // migrates to a registered one passes, while the message quotes the key as it was
                // written. The two-argument arg() fills both places in one pass, so a "%1" inside
                // the key stays as it is.
                if (!key.isEmpty() && !get_gauge_map().contains(migrate_gauge_type(key)))
                    return refuse(QStringLiteral("%1: unknown gauge type '%2'").arg(where, key));
            }
        }
    }
    if (config->contains(SPLITTER_HEIGHT)) {
        const auto height = finite_number(config->value(SPLITTER_HEIGHT));
        // Both ends are allowed: 0 and 20000 pass, -1 and 20000.5 are refused.
        if (!height || *height < 0 || *height > MAX_SPLITTER_HEIGHT)
            return refuse(QStringLiteral("%1: \"Splitter height\" must be a number from 0 to %2")
                              .arg(where)
                              .arg(MAX_SPLITTER_HEIGHT));
    }
    return {};
}

PageConfigCheck check_flowgauge(const ConfigList &rows)
{
    if (rows.size() > MAX_PAGE_ROWS)
        return refuse(QStringLiteral("a page holds at most %1 rows, this one %2").arg(MAX_PAGE_ROWS).arg(rows.size()));
    int gauges = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const auto row = as_config_list(rows.at(r));
        if (!row)
            return refuse(QStringLiteral("row %1 is not a list").arg(r + 1));
        // Counts over the whole page, not per row, and before the entries of the row are examined:
        // after a row of 60, a row of 41 makes 101 and is refused at once.
        gauges += row->size();
        if (gauges > MAX_PAGE_GAUGES)
            return refuse(QStringLiteral("a page holds at most %1 gauges").arg(MAX_PAGE_GAUGES));
        for (int g = 0; g < row->size(); ++g) {
            const QString where = QStringLiteral("row %1, gauge %2").arg(r + 1).arg(g + 1);
            const auto entry = as_config_map(row->at(g));
            if (!entry)
                return refuse(QStringLiteral("%1: the entry is not a map").arg(where));
            if (!entry->contains(CONFIG))
                return refuse(QStringLiteral("%1: the entry has no \"config\"").arg(where));
            if (auto check = check_gauge_config(entry->value(CONFIG), where); !check)
                return check;
        }
    }
    return {};
}

PageConfigCheck check_freeform(const ConfigList &entries)
{
    if (entries.size() > MAX_PAGE_GAUGES)
        return refuse(QStringLiteral("a page holds at most %1 gauges, this one %2").arg(MAX_PAGE_GAUGES).arg(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const QString where = QStringLiteral("gauge %1").arg(i + 1);
        const auto entry = as_config_map(entries.at(i));
        if (!entry)
            return refuse(QStringLiteral("%1: the entry is not a map").arg(where));
        // Presence is tested for all five members first, so a missing one is reported as missing
        // and not as a number out of range.
        for (const QString &member : {CENTER_X, CENTER_Y, SIZE_HINT_X, SIZE_HINT_Y, CONFIG})
            if (!entry->contains(member))
                return refuse(QStringLiteral("%1: the entry has no \"%2\"").arg(where, member));
        for (const QString &member : {CENTER_X, CENTER_Y}) {
            const auto v = finite_number(entry->value(member));
            // Centres may lie well outside the page, whose own range is 0 to 1: 1.4 and -10 pass,
            // 10.5 does not. The last arg() fills both "%3" places.
            if (!v || std::abs(*v) > MAX_FRAME_CENTER)
                return refuse(QStringLiteral("%1: \"%2\" must be a number from -%3 to %3").arg(where, member).arg(MAX_FRAME_CENTER));
        }
        for (const QString &member : {SIZE_HINT_X, SIZE_HINT_Y}) {
            const auto v = finite_number(entry->value(member));
            // A size of at most 1 keeps the two bounds of clamp_center() from crossing; 1 itself
            // passes and 0 does not.
            if (!v || *v <= 0 || *v > 1)
                return refuse(QStringLiteral("%1: \"%2\" must be a number above 0 and at most 1").arg(where, member));
        }
        if (auto check = check_gauge_config(entry->value(CONFIG), where); !check)
            return check;
    }
    return {};
}

} // namespace

PageConfigCheck validate_page_config(const QVariant &value)
{
    const auto config = as_config_map(value);
    if (!config)
        return refuse(QStringLiteral("the page configuration is not a map"));
    const QVariant type = config->value(DASH_TYPE);
    if (!is_text(type))
        return refuse(QStringLiteral("the page configuration has no \"dash_type\""));
    const QString dash_type = type.toString();
    // The comparison is exact, so "Freeform" with a capital is refused. The choice between the two
    // list checks at the end relies on only these two texts getting past here.
    if (dash_type != FLOWGAUGE && dash_type != FREEFORM)
        return refuse(QStringLiteral("unknown dash_type '%1'").arg(dash_type));
    if (config->contains(LOCKED) && !is_bool(config->value(LOCKED)))
        return refuse(QStringLiteral("\"locked\" is not a boolean"));
    // A null name or ratio counts as absent, whereas "locked" must be a boolean whenever it is
    // present.
    for (const QString &member : {DASH_NAME, DASH_ASPECT_RATIO})
        if (config->contains(member) && !is_text(config->value(member)) && !is_json_null(config->value(member)))
            return refuse(QStringLiteral("\"%1\" is not a text").arg(member));
    // A page without a gauge list is valid and simply empty.
    if (!config->contains(GAUGES) || is_json_null(config->value(GAUGES)))
        return {};
    const auto gauges = as_config_list(config->value(GAUGES));
    if (!gauges)
        return refuse(QStringLiteral("\"gauges\" is not a list"));
    return dash_type == FLOWGAUGE ? check_flowgauge(*gauges) : check_freeform(*gauges);
}

// Answers the key as stored, without migrate_gauge_type(), so it can differ from the key that
// check_gauge_config looked up. A type that is not a text also gives an empty result.
QString gauge_type_of(const ConfigMap &gauge_config)
{
    const auto section = gauge_config.map(page_config::GAUGE_TYPE_SECTION);
    if (!section)
        return {};
    const QVariant type = section->value(page_config::GAUGE_TYPE_KEY);
    return is_text(type) ? type.toString() : QString();
}

// For a size of 0.4 the range is 0.2 to 0.8: 0.95 becomes 0.8 and 0.1 becomes 0.2. The lower bound
// is applied last and wins when the size exceeds 1, where std::clamp would be undefined because
// its bounds cross.
double clamp_center(double center, double size) { return std::max(std::min(center, 1.0 - size / 2.0), size / 2.0); }

std::optional<AspectRatio> page_aspect_ratio(const QString &text) { return aspect_ratio_from_string(text); }

QSizeF aspect_fit_size(const QSizeF &parent, const QString &ratio_text, bool *known)
{
    const auto ratio = page_aspect_ratio(ratio_text);
    if (known)
        *known = ratio.has_value();
    // A text that names no ratio and a ratio without a tuple both give the parent's size; only
    // `known` tells them apart.
    const auto tuple = ratio ? aspect_ratio_tuple(*ratio) : std::nullopt;
    if (!tuple)
        return parent;
    const double w = tuple->first, h = tuple->second;
    const double W = parent.width(), H = parent.height();
    // The smaller scale decides which side fills the parent. With 16:9 in 800 x 600, 50 is less
    // than 66.7, giving 800 x 450; in 1600 x 600, 100 is more than 66.7, giving about 1067 x 600.
    if (W / w < H / h)
        return {W, W * h / w};
    return {H * w / h, H};
}

} // namespace brimla
