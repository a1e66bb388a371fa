/*
 * Turns loosely typed values from a settings map into typed fields, and typed fields back into
 * variants. The readers build on one another: the list readers pass their items to read_number,
 * read_whole or read_color, so that the type and range tests live in one place. Each reader
 * gathers its result in a local and assigns the output as the last step before returning true,
 * which is why a failure half way through a list changes nothing. The variant functions go the
 * other way and test nothing.
 */
#include "gauge/base/setting_readers.h"
#include "core/util/checked_integer.h"

#include <cmath>

namespace brimla::setting_readers {

bool refuse(Reason reason, const QString &why)
{
    // The null test lets a reader call another without wanting its reason, as read_color does for
    // its components.
    if (reason)
        *reason = why;
    return false;
}

bool read_number(const QVariant &v, double lo, double hi, double &out, Reason reason)
{
    if (!is_json_number(v))
        return refuse(reason, QStringLiteral("not a number"));
    const double d = v.toDouble();
    // NaN compares false with both bounds, so without the isfinite test it would pass as within
    // the range. The bounds themselves are accepted.
    if (!std::isfinite(d) || d < lo || d > hi)
        return refuse(reason, QStringLiteral("%1 is outside %2 .. %3").arg(d).arg(lo).arg(hi));
    out = d;
    return true;
}

bool read_whole(const QVariant &v, int lo, int hi, int &out, Reason reason)
{
    double d = 0;
    if (!read_number(v, lo, hi, d, reason))
        return false;
    const std::optional<int> whole = checked_integer<int>(d);
    // Comparing back with the number read catches fractions: 2.0 gives 2 and passes, while 2.5
    // equals no int and is refused.
    if (!whole || double(*whole) != d)
        return refuse(reason, QStringLiteral("not a whole number"));
    out = *whole;
    return true;
}

bool read_bool(const QVariant &v, bool &out, Reason reason)
{
    // The stored type must be bool itself, since toBool would also turn numbers and texts into a
    // truth value.
    if (v.typeId() != QMetaType::Bool)
        return refuse(reason, QStringLiteral("not true or false"));
    out = v.toBool();
    return true;
}

bool read_color(const QVariant &v, Rgba &out, Reason reason)
{
    // A value that is no list gives an empty one here, so the size test refuses it as well.
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 4)
        return refuse(reason, QStringLiteral("not a colour of four numbers"));
    Rgba color;
    for (const QVariant &item : items) {
        double d = 0;
        // The wide range turns away only NaN, infinities and extreme sizes. A component just
        // outside 0 .. 1 is clamped below instead of refused: [1.2, 0, 0, 1] reads as [1, 0, 0,
        // 1].
        if (!read_number(item, -1e9, 1e9, d, nullptr))
            return refuse(reason, QStringLiteral("not a colour of four numbers"));
        color << qBound(0.0, d, 1.0);
    }
    out = color;
    return true;
}

bool read_text(const QVariant &v, QString &out, Reason reason) { return read_text(v, ANY_LENGTH, out, reason); }

bool read_text(const QVariant &v, qsizetype max_length, QString &out, Reason reason)
{
    if (v.typeId() != QMetaType::QString)
        return refuse(reason, QStringLiteral("not a text"));
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (v.toString().size() > max_length)
        return refuse(reason, QStringLiteral("a text longer than %1 characters").arg(max_length));
    out = v.toString();
    return true;
}

bool read_numbers(const QVariant &v, int count, double lo, double hi, QList<double> &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != count)
        return refuse(reason, QStringLiteral("not a list of %1 numbers").arg(count));
    QList<double> numbers;
    for (const QVariant &item : items) {
        double d = 0;
        if (!read_number(item, lo, hi, d, reason))
            return false;
        numbers << d;
    }
    out = numbers;
    return true;
}

bool read_choice(const QVariant &v, const QStringList &choices, QString &out, Reason reason)
{
    QString text;
    if (!read_text(v, text, reason))
        return false;
    // The join puts quotes only between the choices and the format adds the outer pair: a and b
    // read as "a", "b".
    if (!choices.contains(text))
        return refuse(reason, QStringLiteral("not one of \"%1\"").arg(choices.join(QStringLiteral("\", \""))));
    out = text;
    return true;
}

bool read_choice(const QVariant &v, const QStringList &choices, qsizetype max_length, const QString &refusal,
                 QString &out, Reason reason)
{
    QString text;
    // The length is tested before the choice, so an overlong text gets the length reason and not
    // `refusal`.
    if (!read_text(v, max_length, text, reason))
        return false;
    if (!choices.contains(text))
        return refuse(reason, refusal);
    out = text;
    return true;
}

bool read_multiplier(const QVariant &v, double &out, Reason reason)
{
    double d = 0;
    // The range goes first: 0.5 is refused as outside 1 .. 10000, while 50 passes here and is
    // refused by the list below.
    if (!read_number(v, 1, 10000, d, reason))
        return false;
    if (d != 1 && d != 10 && d != 100 && d != 1000 && d != 10000)
        return refuse(reason, QStringLiteral("not 1, 10, 100, 1000 or 10000"));
    out = d;
    return true;
}

bool read_color_pair(const QVariant &v, QList<Rgba> &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 2)
        return refuse(reason, QStringLiteral("not a pair of colours"));
    // Made with two entries, so that read_color can write into each by reference.
    QList<Rgba> colors(2);
    if (!read_color(items[0], colors[0], reason) || !read_color(items[1], colors[1], reason))
        return false;
    out = colors;
    return true;
}

bool read_offset_pair(const QVariant &v, double lo, double hi, QList<QPointF> &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 2)
        return refuse(reason, QStringLiteral("not a pair of [x, y] offsets"));
    QList<QPointF> offsets;
    for (const QVariant &item : items) {
        QList<double> xy;
        // Success means exactly two numbers, which makes the indexing below valid.
        if (!read_numbers(item, 2, lo, hi, xy, reason))
            return false;
        offsets << QPointF(xy[0], xy[1]);
    }
    out = offsets;
    return true;
}

bool read_grid_layout(const QVariant &v, int max_side, QList<int> &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 2)
        return refuse(reason, QStringLiteral("not [columns, rows]"));
    QList<int> layout(2);
    if (!read_whole(items[0], 1, max_side, layout[0], reason) || !read_whole(items[1], 1, max_side, layout[1], reason))
        return false;
    out = layout;
    return true;
}

// The five pointers of `out` are written through without a null test, so the caller must set them
// all.
bool read_sweep_line(const QVariant &v, const QString &shape, double pct_limit, const SweepLineFields &out,
                     Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 5)
        return refuse(reason, shape);
    Rgba first, second;
    bool glow = false;
    double stroke = 0, offset = 0;
    if (!read_color(items[0], first, reason) || !read_color(items[1], second, reason) ||
        !read_bool(items[2], glow, reason) || !read_number(items[3], 0, pct_limit, stroke, reason) ||
        !read_number(items[4], -pct_limit, pct_limit, offset, reason))
        return false;
    *out.first = first;
    *out.second = second;
    *out.glow = glow;
    *out.stroke = stroke;
    *out.offset = offset;
    return true;
}

QVariant color_variant(const Rgba &c)
{
    QVariantList list;
    for (double d : c)
        list << d;
    return list;
}

QVariant numbers_variant(const QList<double> &numbers)
{
    QVariantList list;
    for (double d : numbers)
        list << d;
    return list;
}

QVariant color_pair_variant(const QList<Rgba> &colors)
{
    // value() gives an empty colour for a missing entry, so the result has two entries even for a
    // short list.
    return QVariantList{color_variant(colors.value(0)), color_variant(colors.value(1))};
}

QVariant offset_pair_variant(const QList<QPointF> &offsets)
{
    QVariantList list;
    // The inner list is wrapped in a QVariant because appending a bare QVariantList would add its
    // items one by one and lose the pairs.
    for (const QPointF &p : offsets)
        list << QVariant(QVariantList{p.x(), p.y()});
    return list;
}

QVariant grid_layout_variant(const QList<int> &layout)
{
    return QVariantList{layout.value(0), layout.value(1)};
}

// A QVariantMap sorts by key, so the wanted order has to come from `order`. A key of `values` that
// is not in `order` is dropped, and one missing from `values` is set to an invalid variant.
ConfigMap ordered_settings(const QStringList &order, const QVariantMap &values)
{
    ConfigMap map;
    for (const QString &key : order)
        map.set_value(key, values.value(key));
    return map;
}

} // namespace brimla::setting_readers
