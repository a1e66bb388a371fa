#pragma once

#include "core/theme/color_scheme.h"
#include "core/util/config_map.h"
#include "gauge/base/setting_readers.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <utility>

// The one checker of the dial gauges' visual settings (analog, digital, linear). Each kind
// describes its look as a table of keys: for every key the kind of value it holds (a number
// within bounds, a colour, a switch, a list, a choice, an encoded image or font...), what its
// change marks dirty, and the field of the kind's settings it is kept in; the default of a key
// is that field in a new look. Every read of a look from a gauge configuration, a preset or an
// editor goes through `read_visual_settings` or `Table::apply`, so a value that comes from
// outside is checked in one place only.
namespace brimla::visual_settings_check {

using setting_readers::ANY_LENGTH;
using setting_readers::Reason;

// What a key holds.
enum class Kind {
    Number,       // a finite number within lo .. hi
    Whole,        // a whole number within lo .. hi
    Bool,         // true or false
    Color,        // [r, g, b, a], each held within 0 .. 1
    Colors,       // `count` colours
    Text,         // a text of at most max_length characters
    Choice,       // one of `choices`
    Numbers,      // `count` numbers within lo .. hi
    Multiplier,   // 1, 10, 100, 1000 or 10000
    Offsets,      // [[x, y], [x, y]] within lo .. hi
    Grid,         // [columns, rows] within 1 .. max_side
    SweepLine,    // [colour, colour, glow, stroke within 0 .. hi, offset within ±hi]
    EncodedImage, // a base64 PNG text (two layers when stored, one on the gauge)
    EncodedFont,  // a base64 font file text (two layers when stored, one on the gauge)
    Digests,      // a map of asset names to digest texts
};

// How a key's value is checked.
struct Rule
{
    Kind kind = Kind::Text;
    double lo = 0;
    double hi = 0;
    int count = 0;
    qsizetype max_length = ANY_LENGTH;
    QStringList choices; // Choice: the texts; Digests: the names read (empty: any name)
    QString refusal;     // the reason told for a value of the wrong shape, where the kind has one

    static Rule number(double lo, double hi);
    static Rule whole(int lo, int hi);
    static Rule boolean();
    static Rule color();
    static Rule colors(int count, const QString &refusal);
    static Rule text(qsizetype max_length = ANY_LENGTH);
    // Another text is refused with "not one of" and the choices in quotes.
    static Rule choice(const QStringList &choices);
    // Read as a text of at most max_length characters; another text is refused with `refusal`.
    static Rule choice(const QStringList &choices, qsizetype max_length, const QString &refusal);
    static Rule numbers(int count, double lo, double hi);
    static Rule multiplier();
    static Rule offsets(double lo, double hi);
    static Rule grid(int max_side);
    static Rule sweep_line(double pct_limit, const QString &refusal);
    static Rule encoded_image();
    static Rule encoded_font();
    // Digest texts (at most 64 characters) under `names`, or under at most max_entries names of
    // at most 32 characters when `names` is empty.
    static Rule digests(const QStringList &names, int max_entries = 8);
};

// Checks `value` against the rule. True with the value's map form in `out` (numbers as
// doubles, whole numbers as ints, colours held within 0 .. 1, plain lists and maps); false with
// the reason, `out` untouched. Encoded assets are checked in their one-layer form.
bool check(const Rule &rule, const QVariant &value, QVariant &out, Reason reason = nullptr);

// One key of a table without its field.
struct KeyRule
{
    QString name;
    Rule rule;
    QVariant default_value; // map form
    unsigned dirty = 0;
};

// The kind-independent part of a table: its keys in order, their rules and defaults.
class Schema
{
public:
    Schema() = default;
    explicit Schema(QList<KeyRule> keys);

    const QStringList &keys() const { return m_order; }
    bool contains(const QString &key) const { return m_index.contains(key); }
    const KeyRule *find(const QString &key) const;
    // Every key with its default, in the table's order.
    ConfigMap defaults() const;

private:
    QList<KeyRule> m_keys;
    QStringList m_order;
    QHash<QString, qsizetype> m_index;
};

// What `read_visual_settings` makes of a map.
enum class Fill {
    Present,  // only the keys the map holds; a refused value is left out (the look keeps its own)
    Defaults, // every key of the table: a refused or missing value takes the key's default
};
enum class Layers {
    Stored, // encoded images and fonts carry the outer base64 layer of a stored map
    Plain,  // one layer, as a gauge holds them
};

struct CheckedSettings
{
    // The values in map form, in the order of the map read (Fill::Defaults: then the missing
    // keys in the table's order); images and fonts with one base64 layer.
    QList<std::pair<QString, QVariant>> values;
    QStringList refused; // keys of the map whose value was refused
    QStringList missing; // keys of the table the map does not hold
    QStringList unknown; // keys of the map the table does not know

    QVariant value(const QString &key) const;
    // The values as a map in the table's order.
    ConfigMap to_config(const Schema &schema) const;
};

// Reads a look from a stored map (a gauge configuration's "visual_settings" or a preset's
// payload, as a ConfigMap or a plain map). A refused value is logged as
// "<owner>: Refusing visual setting <key>: <reason>", an unknown key at debug level as
// "<owner>: Ignoring unknown visual setting <key>". A value that is no map reads as an empty map,
// logged as "<owner>: Ignoring visual settings that are not a map".
CheckedSettings read_visual_settings(const Schema &schema, const QVariant &map, const char *owner,
                                     Fill fill = Fill::Present, Layers layers = Layers::Stored);

// A kind's table: the schema, plus where each key lives in the kind's settings S.
template<typename S>
class Table
{
public:
    struct Key
    {
        QString name;
        Rule rule;
        unsigned dirty = 0;
        std::function<void(S &, const QVariant &)> store; // from the checked map form
        std::function<QVariant(const S &)> load;          // to the map form
    };

    Table(std::initializer_list<Key> keys)
    {
        const S fresh;
        QList<KeyRule> rules;
        for (const Key &key : keys) {
            m_keys.insert(key.name, key);
            rules.append({key.name, key.rule, key.load(fresh), key.dirty});
        }
        m_schema = Schema(rules);
    }

    const Schema &schema() const { return m_schema; }
    const QStringList &keys() const { return m_schema.keys(); }
    bool contains(const QString &key) const { return m_keys.contains(key); }
    unsigned dirty(const QString &key, unsigned none) const
    {
        const auto it = m_keys.constFind(key);
        return it == m_keys.constEnd() ? none : it->dirty;
    }

    // Checks `value` (map form, one layer for assets) and writes it into the settings; false with
    // the reason when it does not fit the key (the settings are left as they were). An unknown key
    // is refused too.
    bool apply(S &settings, const QString &key, const QVariant &value, Reason reason) const
    {
        const auto it = m_keys.constFind(key);
        if (it == m_keys.constEnd())
            return setting_readers::refuse(reason, QStringLiteral("no such display property"));
        QVariant checked;
        if (!check(it->rule, value, checked, reason))
            return false;
        it->store(settings, checked);
        return true;
    }

    // The key's value in map form; an invalid QVariant for an unknown key.
    QVariant value(const S &settings, const QString &key) const
    {
        const auto it = m_keys.constFind(key);
        return it == m_keys.constEnd() ? QVariant() : it->load(settings);
    }

    // The keys whose values differ between two looks.
    QStringList differing(const S &a, const S &b) const
    {
        QStringList keys;
        for (const QString &key : m_schema.keys()) {
            const Key &k = *m_keys.constFind(key);
            if (k.load(a) != k.load(b))
                keys << key;
        }
        return keys;
    }

private:
    Schema m_schema;
    QHash<QString, Key> m_keys;
};

// Keys kept in a plain field of the settings, the field's type telling how the checked value is
// stored and read back.
namespace detail {
inline QVariant to_variant(double v) { return v; }
inline QVariant to_variant(int v) { return v; }
inline QVariant to_variant(bool v) { return v; }
inline QVariant to_variant(const QString &v) { return v; }
inline QVariant to_variant(const QVariantMap &v) { return v; }
// Colours are lists of doubles too.
inline QVariant to_variant(const QList<double> &v) { return setting_readers::numbers_variant(v); }
inline QVariant to_variant(const QList<int> &v) { return setting_readers::grid_layout_variant(v); }
inline QVariant to_variant(const QList<QPointF> &v) { return setting_readers::offset_pair_variant(v); }
QVariant to_variant(const QList<Rgba> &v);

void from_variant(const QVariant &in, double &out);
void from_variant(const QVariant &in, int &out);
void from_variant(const QVariant &in, bool &out);
void from_variant(const QVariant &in, QString &out);
void from_variant(const QVariant &in, QVariantMap &out);
void from_variant(const QVariant &in, QList<double> &out);
void from_variant(const QVariant &in, QList<int> &out);
void from_variant(const QVariant &in, QList<QPointF> &out);
void from_variant(const QVariant &in, QList<Rgba> &out);
} // namespace detail

template<typename S, typename T>
typename Table<S>::Key key(const char *name, const Rule &rule, T S::*field, unsigned dirty = 0)
{
    return {QString::fromLatin1(name), rule, dirty,
            [field](S &s, const QVariant &v) { detail::from_variant(v, s.*field); },
            [field](const S &s) { return detail::to_variant(s.*field); }};
}

// A sweep line kept in a struct of [first colour, second colour, glow, stroke, offset].
template<typename S, typename Line>
typename Table<S>::Key sweep_line_key(const char *name, const Rule &rule, Line S::*field, Rgba Line::*first,
                                      Rgba Line::*second, bool Line::*glow, double Line::*stroke,
                                      double Line::*offset, unsigned dirty = 0)
{
    return {QString::fromLatin1(name), rule, dirty,
            [=](S &s, const QVariant &v) {
                const QVariantList items = v.toList();
                Line &line = s.*field;
                detail::from_variant(items.value(0), line.*first);
                detail::from_variant(items.value(1), line.*second);
                line.*glow = items.value(2).toBool();
                line.*stroke = items.value(3).toDouble();
                line.*offset = items.value(4).toDouble();
            },
            [=](const S &s) {
                const Line &line = s.*field;
                return QVariant(QVariantList{detail::to_variant(line.*first), detail::to_variant(line.*second),
                                             line.*glow, line.*stroke, line.*offset});
            }};
}

} // namespace brimla::visual_settings_check
