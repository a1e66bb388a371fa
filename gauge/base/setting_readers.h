#pragma once

#include "core/theme/color_scheme.h"
#include "core/util/config_map.h"
#include "core/util/logger.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <limits>

// The readers and checkers of the gauges' visual settings: each reads one value of a settings
// map (or a preset) into a field, or refuses it with the reason told in `reason` and leaves the
// field as it was. The one checker of looks (visual_settings_check.h) is made of these.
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

} // namespace brimla::setting_readers
