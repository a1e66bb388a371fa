/*
 * Checks display settings against a schema of rules and gives each accepted value in one normal
 * form. A Rule factory fills the fields its kind needs, and check() uses them to call the matching
 * setting reader and turn the result back into a variant. read_visual_settings runs check() over a
 * whole map and sorts the keys into accepted, refused, missing and unknown, filling in defaults on
 * request. The conversions in `detail` move values between variants and typed fields without
 * testing them, so they rely on check() having gone before.
 */
#include "gauge/base/visual_settings_check.h"

#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"

namespace brimla::visual_settings_check {

using namespace setting_readers;

namespace {

// The longest base64 text of `bytes` decoded bytes.
constexpr qsizetype base64_length(qsizetype bytes) { return (bytes + 2) / 3 * 4; }

QVariant numbers_of(const QList<double> &numbers) { return numbers_variant(numbers); }

bool check_digests(const Rule &rule, const QVariant &value, QVariant &out, Reason reason)
{
    const auto map = as_config_map(value);
    if (!map)
        return refuse(reason, QStringLiteral("not a map"));
    // No listed names means that any name may be a key; the number of entries and the length of
    // each name are limited instead.
    const bool any_name = rule.choices.isEmpty();
    if (any_name && map->size() > rule.count)
        return refuse(reason, QStringLiteral("more than %1 entries").arg(rule.count));
    QVariantMap digests;
    // With listed names, one that is absent is skipped, and a key outside the list is left out of
    // the result without a refusal.
    for (const QString &name : any_name ? map->keys() : rule.choices) {
        if (!map->contains(name))
            continue;
        const QVariant entry = map->value(name);
        // The reason quotes at most 32 characters of the name, so an overlong key cannot swell the
        // log line.
        if ((any_name && name.size() > 32) || entry.typeId() != QMetaType::QString || entry.toString().size() > 64)
            return refuse(reason, QStringLiteral("%1 is not a digest text").arg(name.left(32)));
        digests.insert(name, entry.toString());
    }
    out = digests;
    return true;
}

} // namespace

Rule Rule::number(double lo, double hi) { return {Kind::Number, lo, hi}; }
// The bounds are kept as doubles, which hold an int exactly, so check() can cast them back without
// loss.
Rule Rule::whole(int lo, int hi) { return {Kind::Whole, double(lo), double(hi)}; }
Rule Rule::boolean() { return {Kind::Bool}; }
Rule Rule::color() { return {Kind::Color}; }
Rule Rule::colors(int count, const QString &refusal)
{
    Rule r{Kind::Colors};
    r.count = count;
    r.refusal = refusal;
    return r;
}
Rule Rule::text(qsizetype max_length)
{
    Rule r{Kind::Text};
    r.max_length = max_length;
    return r;
}
Rule Rule::choice(const QStringList &choices)
{
    Rule r{Kind::Choice};
    r.choices = choices;
    return r;
}
// check() picks the length-limited reader by `refusal` not being empty, so a text must be given
// there for max_length to take effect.
Rule Rule::choice(const QStringList &choices, qsizetype max_length, const QString &refusal)
{
    Rule r = choice(choices);
    r.max_length = max_length;
    r.refusal = refusal;
    return r;
}
Rule Rule::numbers(int count, double lo, double hi)
{
    Rule r{Kind::Numbers, lo, hi};
    r.count = count;
    return r;
}
Rule Rule::multiplier() { return {Kind::Multiplier}; }
Rule Rule::offsets(double lo, double hi) { return {Kind::Offsets, lo, hi}; }
// The side limit travels in `count`, which is the field check() passes to the reader.
Rule Rule::grid(int max_side)
{
    Rule r{Kind::Grid, 1, double(max_side)};
    r.count = max_side;
    return r;
}
// check() passes only the upper bound on as the limit; the reader makes the ± range of the offset
// from it.
Rule Rule::sweep_line(double pct_limit, const QString &refusal)
{
    Rule r{Kind::SweepLine, -pct_limit, pct_limit};
    r.refusal = refusal;
    return r;
}
Rule Rule::encoded_image()
{
    Rule r{Kind::EncodedImage};
    // The limit is on the encoded text, with the byte count rounded up to whole groups of three:
    // 10 bytes give (10 + 2) / 3 * 4 = 16 characters.
    r.max_length = base64_length(gauge_images::MAX_IMAGE_BYTES);
    return r;
}
Rule Rule::encoded_font()
{
    Rule r{Kind::EncodedFont};
    r.max_length = base64_length(gauge_images::MAX_FONT_BYTES);
    return r;
}
// `max_entries` counts only when `names` is empty; otherwise the names themselves bound the
// result.
Rule Rule::digests(const QStringList &names, int max_entries)
{
    Rule r{Kind::Digests};
    r.choices = names;
    r.count = max_entries;
    return r;
}

// `out` is written only on success, and in the normal form of the kind, which may differ from
// `value`: a colour comes back clamped.
bool check(const Rule &rule, const QVariant &value, QVariant &out, Reason reason)
{
    switch (rule.kind) {
    case Kind::Number: {
        double d = 0;
        if (!read_number(value, rule.lo, rule.hi, d, reason))
            return false;
        out = d;
        return true;
    }
    case Kind::Whole: {
        int i = 0;
        if (!read_whole(value, int(rule.lo), int(rule.hi), i, reason))
            return false;
        out = i;
        return true;
    }
    case Kind::Bool: {
        bool b = false;
        if (!read_bool(value, b, reason))
            return false;
        out = b;
        return true;
    }
    case Kind::Color: {
        Rgba c;
        if (!read_color(value, c, reason))
            return false;
        out = color_variant(c);
        return true;
    }
    case Kind::Colors: {
        const QVariantList items = to_plain(value).toList();
        // A wrong number of colours gives the rule's own refusal, while a bad colour within the
        // list gives the reason of read_color.
        if (items.size() != rule.count)
            return refuse(reason, rule.refusal);
        QVariantList colors;
        for (const QVariant &item : items) {
            Rgba c;
            if (!read_color(item, c, reason))
                return false;
            colors << color_variant(c);
        }
        out = colors;
        return true;
    }
    // Encoded images and fonts are checked as plain texts here, by type and length; nothing is
    // decoded.
    case Kind::Text:
    case Kind::EncodedImage:
    case Kind::EncodedFont: {
        QString text;
        if (!read_text(value, rule.max_length, text, reason))
            return false;
        out = text;
        return true;
    }
    case Kind::Choice: {
        QString text;
        const bool read = rule.refusal.isEmpty()
                              ? read_choice(value, rule.choices, text, reason)
                              : read_choice(value, rule.choices, rule.max_length, rule.refusal, text, reason);
        if (!read)
            return false;
        out = text;
        return true;
    }
    case Kind::Numbers: {
        QList<double> numbers;
        if (!read_numbers(value, rule.count, rule.lo, rule.hi, numbers, reason))
            return false;
        out = numbers_of(numbers);
        return true;
    }
    case Kind::Multiplier: {
        double d = 0;
        if (!read_multiplier(value, d, reason))
            return false;
        out = d;
        return true;
    }
    case Kind::Offsets: {
        QList<QPointF> offsets;
        if (!read_offset_pair(value, rule.lo, rule.hi, offsets, reason))
            return false;
        out = offset_pair_variant(offsets);
        return true;
    }
    case Kind::Grid: {
        QList<int> layout;
        if (!read_grid_layout(value, rule.count, layout, reason))
            return false;
        out = grid_layout_variant(layout);
        return true;
    }
    case Kind::SweepLine: {
        Rgba first, second;
        bool glow = false;
        double stroke = 0, offset = 0;
        if (!read_sweep_line(value, rule.refusal, rule.hi, {&first, &second, &glow, &stroke, &offset}, reason))
            return false;
        out = QVariantList{color_variant(first), color_variant(second), glow, stroke, offset};
        return true;
    }
    case Kind::Digests:
        return check_digests(rule, value, out, reason);
    }
    // Each kind returns from its own case, so this is reached only by a value outside the
    // enumeration. Without a default case a compiler can warn about a kind that was left out.
    return refuse(reason, QStringLiteral("no such display property"));
}

Schema::Schema(QList<KeyRule> keys)
    : m_keys(std::move(keys))
{
    // Reads m_keys and not `keys`, which has been moved from. The index holds positions instead of
    // pointers, so it stays right when the list is copied. A name given twice is found as its last
    // rule.
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        m_order << m_keys[i].name;
        m_index.insert(m_keys[i].name, i);
    }
}

// The pointer leads into the schema's own list, so it must not outlive the schema. An unknown key
// gives null.
const KeyRule *Schema::find(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_keys[*it];
}

ConfigMap Schema::defaults() const
{
    ConfigMap map;
    for (const KeyRule &key : m_keys)
        map.set_value(key.name, key.default_value);
    return map;
}

QVariant CheckedSettings::value(const QString &key) const
{
    // A search from the front, since the values are a list of pairs; the first match wins.
    for (const auto &[name, value] : values)
        if (name == key)
            return value;
    return QVariant();
}

// The keys come out in the order of the schema, not in the order they were read. A key without a
// valid value is left out, as happens to refused and missing ones when defaults were not filled
// in.
ConfigMap CheckedSettings::to_config(const Schema &schema) const
{
    ConfigMap map;
    for (const QString &key : schema.keys()) {
        const QVariant v = value(key);
        if (v.isValid())
            map.set_value(key, v);
    }
    return map;
}

CheckedSettings read_visual_settings(const Schema &schema, const QVariant &value, const char *owner, Fill fill,
                                     Layers layers)
{
    CheckedSettings result;
    std::optional<ConfigMap> map = as_config_map(value);
    if (!map) {
        log_warning("{}: Ignoring visual settings that are not a map", owner);
        // Going on with an empty map makes every key of the schema count as missing, so the caller
        // still gets a full set of defaults if it asked for one.
        map = ConfigMap();
    }
    for (const QString &key : map->keys()) {
        const KeyRule *rule = schema.find(key);
        if (!rule) {
            log_debug("{}: Ignoring unknown visual setting {}", owner, key);
            // Unknown keys are reported by name only; their values go no further.
            result.unknown << key;
            continue;
        }
        QVariant given = map->value(key);
        QString reason;
        const Kind kind = rule->rule.kind;
        const bool asset = kind == Kind::EncodedImage || kind == Kind::EncodedFont;
        bool taken = true;
        // A stored asset carries one more layer of encoding. It is taken off before the check, so
        // that the rule's length limit applies to the inner text.
        if (asset && layers == Layers::Stored) {
            const char *what = kind == Kind::EncodedFont ? "a font" : "an image";
            if (given.typeId() != QMetaType::QString) {
                reason = QStringLiteral("not a text");
                taken = false;
            } else if (const auto inner = gauge_images::remove_outer_layer(
                           given.toString(), kind == Kind::EncodedFont ? gauge_images::MAX_FONT_BYTES
                                                                       : gauge_images::MAX_IMAGE_BYTES)) {
                given = *inner;
            } else {
                reason = QStringLiteral("not base64 of %1 within the size limit").arg(QLatin1String(what));
                taken = false;
            }
        }
        QVariant checked;
        // Skipped when the layer could not be removed, which keeps the reason set above for the
        // log.
        if (taken)
            taken = check(rule->rule, given, checked, &reason);
        if (taken) {
            // Keeps the normal form made by check(), not the value as given.
            result.values.append({key, checked});
            continue;
        }
        log_warning("{}: Refusing visual setting {}: {}", owner, key, reason);
        result.refused << key;
        // A refused key that gets its default here is still listed as refused, so the caller can
        // tell the two apart.
        if (fill == Fill::Defaults)
            result.values.append({key, rule->default_value});
    }
    // The second pass looks for keys the map does not hold at all. A refused key is in the map, so
    // it is not counted as missing too and does not get a second value.
    for (const QString &key : schema.keys()) {
        if (map->contains(key))
            continue;
        result.missing << key;
        // find() cannot give null here, because the key comes from the schema itself.
        if (fill == Fill::Defaults)
            result.values.append({key, schema.find(key)->default_value});
    }
    return result;
}

namespace detail {

QVariant to_variant(const QList<Rgba> &v)
{
    QVariantList list;
    for (const Rgba &c : v)
        list << color_variant(c);
    return list;
}

// The scalar conversions fall back as QVariant does: a value that does not convert gives 0, false
// or an empty text, with no sign of failure.
void from_variant(const QVariant &in, double &out) { out = in.toDouble(); }
void from_variant(const QVariant &in, int &out) { out = in.toInt(); }
void from_variant(const QVariant &in, bool &out) { out = in.toBool(); }
void from_variant(const QVariant &in, QString &out) { out = in.toString(); }
void from_variant(const QVariant &in, QVariantMap &out) { out = to_plain(in).toMap(); }

// Replaces the old content instead of adding to it; a value that is no list gives an empty result.
void from_variant(const QVariant &in, QList<double> &out)
{
    QList<double> numbers;
    for (const QVariant &item : in.toList())
        numbers << item.toDouble();
    out = numbers;
}

void from_variant(const QVariant &in, QList<int> &out)
{
    QList<int> numbers;
    for (const QVariant &item : in.toList())
        numbers << item.toInt();
    out = numbers;
}

void from_variant(const QVariant &in, QList<QPointF> &out)
{
    QList<QPointF> points;
    for (const QVariant &item : in.toList()) {
        const QVariantList xy = item.toList();
        // value() gives an invalid variant past the end, so a missing coordinate becomes 0: [3]
        // reads as (3, 0).
        points << QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
    }
    out = points;
}

void from_variant(const QVariant &in, QList<Rgba> &out)
{
    QList<Rgba> colors;
    for (const QVariant &item : in.toList()) {
        Rgba c;
        from_variant(item, c);
        colors << c;
    }
    out = colors;
}

} // namespace detail

} // namespace brimla::visual_settings_check
