#pragma once

#include "core/theme/color_scheme.h"
#include "core/util/config_map.h"
#include "core/util/logger.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <limits>

// The readers and checkers of the gauges' visual settings: each reads one value of a settings
// map (or a preset) into a field, or refuses it with the reason told in `reason` and leaves the
// field as it was. The kinds' key tables are made of these.
namespace brimla::setting_readers {

// Where a refusal's reason goes; may be null.
using Reason = QString *;

// Tells `why` in `reason` and returns false.
bool refuse(Reason reason, const QString &why);

// A finite JSON number within lo .. hi.
bool read_number(const QVariant &v, double lo, double hi, double &out, Reason reason);
// A whole JSON number within lo .. hi.
bool read_whole(const QVariant &v, int lo, int hi, int &out, Reason reason);
bool read_bool(const QVariant &v, bool &out, Reason reason);
// [r, g, b, a] of numbers, each held within 0 .. 1.
bool read_color(const QVariant &v, Rgba &out, Reason reason);
// A text of any length.
bool read_text(const QVariant &v, QString &out, Reason reason);
// A text of at most max_length characters.
constexpr qsizetype ANY_LENGTH = std::numeric_limits<qsizetype>::max();
bool read_text(const QVariant &v, qsizetype max_length, QString &out, Reason reason);
// A list of exactly `count` numbers, each within lo .. hi.
bool read_numbers(const QVariant &v, int count, double lo, double hi, QList<double> &out, Reason reason);

// One of `choices`. Another text is refused with "not one of" and the choices in quotes.
bool read_choice(const QVariant &v, const QStringList &choices, QString &out, Reason reason);
// One of `choices`, read as a text of at most max_length characters; another text is refused
// with `refusal`.
bool read_choice(const QVariant &v, const QStringList &choices, qsizetype max_length, const QString &refusal,
                 QString &out, Reason reason);

// 1, 10, 100, 1000 or 10000.
bool read_multiplier(const QVariant &v, double &out, Reason reason);
// [colour, colour].
bool read_color_pair(const QVariant &v, QList<Rgba> &out, Reason reason);
// [[x, y], [x, y]] of numbers within lo .. hi.
bool read_offset_pair(const QVariant &v, double lo, double hi, QList<QPointF> &out, Reason reason);
// [columns, rows], each a whole number within 1 .. max_side.
bool read_grid_layout(const QVariant &v, int max_side, QList<int> &out, Reason reason);
// A sweep line's [colour, colour, glow, stroke, offset]; `shape` is the refusal of a list of
// another length. The stroke is held within 0 .. pct_limit and the offset within ±pct_limit.
// Nothing is written unless all five are read.
struct SweepLineFields
{
    Rgba *first;
    Rgba *second;
    bool *glow;
    double *stroke;
    double *offset;
};
bool read_sweep_line(const QVariant &v, const QString &shape, double pct_limit, const SweepLineFields &out,
                     Reason reason);

// The map forms of the values above.
QVariant color_variant(const Rgba &c);
QVariant numbers_variant(const QList<double> &numbers);
QVariant color_pair_variant(const QList<Rgba> &colors);
QVariant offset_pair_variant(const QList<QPointF> &offsets);
QVariant grid_layout_variant(const QList<int> &layout);

// `values` as a settings map whose keys stand in `order`.
ConfigMap ordered_settings(const QStringList &order, const QVariantMap &values);

// One key of a kind's settings table: what it marks dirty, and how it is written and read.
template<typename Settings>
struct SettingKey
{
    unsigned dirty = 0;
    std::function<bool(Settings &, const QVariant &, Reason)> write;
    std::function<QVariant(const Settings &)> read;
};

template<typename Settings>
using SettingKeys = QHash<QString, SettingKey<Settings>>;

// The table's key `key` written from `value`; an unknown key is refused.
template<typename Settings>
bool apply_setting(const SettingKeys<Settings> &keys, Settings &settings, const QString &key, const QVariant &value,
                   Reason reason)
{
    const auto it = keys.constFind(key);
    if (it == keys.constEnd())
        return refuse(reason, QStringLiteral("no such display property"));
    return it->write(settings, value, reason);
}

// The table's key `key` in its map form; an invalid QVariant for an unknown key.
template<typename Settings>
QVariant setting_value(const SettingKeys<Settings> &keys, const Settings &settings, const QString &key)
{
    const auto it = keys.constFind(key);
    return it == keys.constEnd() ? QVariant() : it->read(settings);
}

// What the table's key `key` marks dirty; `none` for an unknown key.
template<typename Settings>
unsigned setting_dirty(const SettingKeys<Settings> &keys, const QString &key, unsigned none)
{
    const auto it = keys.constFind(key);
    return it == keys.constEnd() ? none : it->dirty;
}

// How writing one value into a look went.
enum class Applied { Refused, Unchanged, Changed };

// Writes `value` under `key` into `visual` through the kind's `apply` (its apply_visual_setting).
// A refused value is logged as "<gauge>: Refusing <what> <key>: <reason>".
template<typename Settings, typename Apply>
Applied apply_logged(Apply apply, Settings &visual, const QString &key, const QVariant &value, const char *gauge,
                     const char *what)
{
    const Settings before = visual;
    QString reason;
    if (!apply(visual, key, value, &reason)) {
        log_warning("{}: Refusing {} {}: {}", gauge, what, key, reason);
        return Applied::Refused;
    }
    return before == visual ? Applied::Unchanged : Applied::Changed;
}

// The look as a map of every key of `order`, each in the map form the kind's `read` (its
// visual_setting) gives.
template<typename Settings, typename Read>
QVariantMap settings_map(const QStringList &order, Read read, const Settings &visual)
{
    QVariantMap map;
    for (const QString &key : order)
        map.insert(key, read(visual, key));
    return map;
}

// Keys of the common shapes, of a field of Settings.
template<typename Settings>
SettingKey<Settings> number_key(double Settings::*field, double lo, double hi, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_number(v, lo, hi, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> bool_key(bool Settings::*field, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_bool(v, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> color_key(Rgba Settings::*field, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_color(v, s.*field, r); },
            [=](const Settings &s) { return color_variant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> text_key(QString Settings::*field, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_text(v, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> text_key(QString Settings::*field, qsizetype max_length, unsigned dirty = 0)
{
    return {dirty,
            [=](Settings &s, const QVariant &v, Reason r) { return read_text(v, max_length, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> choice_key(QString Settings::*field, const QStringList &choices, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_choice(v, choices, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> choice_key(QString Settings::*field, const QStringList &choices, qsizetype max_length,
                                const QString &refusal, unsigned dirty = 0)
{
    return {dirty,
            [=](Settings &s, const QVariant &v, Reason r) {
                return read_choice(v, choices, max_length, refusal, s.*field, r);
            },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> whole_key(int Settings::*field, int lo, int hi, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_whole(v, lo, hi, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> numbers_key(QList<double> Settings::*field, int count, double lo, double hi,
                                 unsigned dirty = 0)
{
    return {dirty,
            [=](Settings &s, const QVariant &v, Reason r) { return read_numbers(v, count, lo, hi, s.*field, r); },
            [=](const Settings &s) { return numbers_variant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> multiplier_key(double Settings::*field, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_multiplier(v, s.*field, r); },
            [=](const Settings &s) { return QVariant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> color_pair_key(QList<Rgba> Settings::*field, unsigned dirty = 0)
{
    return {dirty, [=](Settings &s, const QVariant &v, Reason r) { return read_color_pair(v, s.*field, r); },
            [=](const Settings &s) { return color_pair_variant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> offset_pair_key(QList<QPointF> Settings::*field, double lo, double hi, unsigned dirty = 0)
{
    return {dirty,
            [=](Settings &s, const QVariant &v, Reason r) { return read_offset_pair(v, lo, hi, s.*field, r); },
            [=](const Settings &s) { return offset_pair_variant(s.*field); }};
}

template<typename Settings>
SettingKey<Settings> grid_layout_key(QList<int> Settings::*field, int max_side, unsigned dirty = 0)
{
    return {dirty,
            [=](Settings &s, const QVariant &v, Reason r) { return read_grid_layout(v, max_side, s.*field, r); },
            [=](const Settings &s) { return grid_layout_variant(s.*field); }};
}

} // namespace brimla::setting_readers
