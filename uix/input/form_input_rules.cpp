/*
 * Computes the values, button states and display texts of numeric form inputs, and the ordered
 * entries of a mapped drop-down. The free functions in form_inputs hold the numeric rules and keep
 * no state between calls that affects a result; the FormInputRules methods of the same names
 * forward to them. Typed text is validated against the bounds first and converted afterwards.
 * mapped_entries stands apart: it unwraps script values, builds the pairs and sorts them.
 */
#include "uix/input/form_input_rules.h"
#include "core/util/checked_integer.h"

#include "uix/input/value_field_logic.h"

#include <QJSEngine>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brimla::uix::form_inputs {

double spin_step(double value, double step, double min_value, double max_value, const QString& input_filter,
                 bool up)
{
    double next = up ? value + step : value - step;
    // A lower bound above the upper one clamps to the lower, as the Parts' max(min(...)) does.
    next = std::max(min_value, std::min(max_value, next));
    // The cut follows the clamp: 3 stepped down by 0.5 gives 2.5 and then 2, while -3 stepped up
    // by 0.5 gives -2.5 and then -2.
    if (input_filter == QLatin1String("int"))
        next = std::trunc(next);
    return next;
}

SpinButtons spin_buttons(double value, double min_value, double max_value)
{
    if (min_value == 0 && max_value == 0)
        return {true, true};
    // With the comparisons negated, a NaN value leaves both buttons enabled; value > min_value
    // would disable minus.
    return {!(value <= min_value), !(value >= max_value)};
}

QString precision_format(int precision)
{
    return QStringLiteral("{:.%1f}").arg(std::max(0, precision));
}

QString format_value(const QString& format, double value)
{
    // Finds the first replacement field; a later one stays in the text as written. For "{:.2f} s"
    // and 3.14159 the captured spec is ".2f" and the result "3.14 s".
    static const QRegularExpression field(QStringLiteral("\\{(?::([^}]*))?\\}"));
    const QRegularExpressionMatch m = field.match(format);
    if (!m.hasMatch())
        return format;
    const QString spec = m.captured(1);
    QString text;
    static const QRegularExpression fixed(QStringLiteral("^\\.(\\d+)f$"));
    const QRegularExpressionMatch f = fixed.match(spec);
    // For "d", a value that checked_integer gives no qint64 for is cut towards zero and printed as
    // a double. "g" keeps 6 significant digits, an empty or unknown spec 15, so 0.1 + 0.2 shows as
    // 0.3 and not 0.30000000000000004.
    if (f.hasMatch())
        text = QString::number(value, 'f', f.captured(1).toInt());
    else if (spec == QLatin1String("d"))
        text = checked_integer<qint64>(value) ? QString::number(*checked_integer<qint64>(value))
                                              : QString::number(std::trunc(value), 'f', 0);
    else
        text = QString::number(value, 'g', spec == QLatin1String("g") ? 6 : 15);
    return format.left(m.capturedStart()) + text + format.mid(m.capturedEnd());
}

double convert_value(const QString& filter, double value)
{
    if (filter == QLatin1String("int"))
        return std::trunc(value);
    return value;
}

double displayed_value(const QString& filter, double value, int decimal_places)
{
    if (filter == QLatin1String("int"))
        return std::trunc(value);
    // For 2.346 and 2 places, 234.6 rounds to 235 and gives 2.35. A negative number of places acts
    // as 0.
    const double scale = std::pow(10.0, std::max(0, decimal_places));
    return std::round(value * scale) / scale;
}

double typed_value(const QString& typed, double min_value, double max_value, const QString& filter)
{
    const value_fields::BoundedValidation v = value_fields::bounded_validate(typed, min_value, max_value, filter);
    bool ok = false;
    // The number is read from the validated text, not from what was typed. NaN compares unequal
    // even to itself, so a caller has to detect it with an isnan test.
    const double number = v.text.toDouble(&ok);
    return ok ? convert_value(filter, number) : std::nan("");
}

bool typed_value_adjusted(const QString& typed, double min_value, double max_value, const QString& filter)
{
    return value_fields::bounded_validate(typed, min_value, max_value, filter).adjusted;
}

}  // namespace brimla::uix::form_inputs

namespace brimla::uix {

double FormInputRules::spin_step(double value, double step, double min_value, double max_value,
                                 const QString& input_filter, bool up) const
{
    return form_inputs::spin_step(value, step, min_value, max_value, input_filter, up);
}

QVariantMap FormInputRules::spin_buttons(double value, double min_value, double max_value) const
{
    const form_inputs::SpinButtons b = form_inputs::spin_buttons(value, min_value, max_value);
    return {{QStringLiteral("minus"), b.minus_enabled}, {QStringLiteral("plus"), b.plus_enabled}};
}

QString FormInputRules::precision_format(int precision) const
{
    return form_inputs::precision_format(precision);
}

QString FormInputRules::format_value(const QString& format, double value) const
{
    return form_inputs::format_value(format, value);
}

double FormInputRules::convert_value(const QString& filter, double value) const
{
    return form_inputs::convert_value(filter, value);
}

double FormInputRules::displayed_value(const QString& filter, double value, int decimal_places) const
{
    return form_inputs::displayed_value(filter, value, decimal_places);
}

namespace {

bool is_number(const QVariant& v)
{
    // Booleans are not listed, so value_less puts them after the numbers and orders them by their
    // text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Numbers before texts; numbers by size, everything else by its text's character codes.
bool value_less(const QVariant& a, const QVariant& b)
{
    // Comparing the kinds first keeps mixed keys in one consistent order: 9, 10, then the texts
    // "10", "9".
    const bool na = is_number(a), nb = is_number(b);
    if (na != nb)
        return na;
    if (na)
        return a.toDouble() < b.toDouble();
    return a.toString() < b.toString();
}

}  // namespace

double FormInputRules::typed_value(const QString& typed, double min_value, double max_value,
                                   const QString& filter) const
{
    return form_inputs::typed_value(typed, min_value, max_value, filter);
}

bool FormInputRules::typed_value_adjusted(const QString& typed, double min_value, double max_value,
                                          const QString& filter) const
{
    return form_inputs::typed_value_adjusted(typed, min_value, max_value, filter);
}

namespace {

// QML hands arrays and objects over wrapped in a QJSValue (a `var` property, a literal argument);
// unwrapped, they are the plain lists and maps the entries are read from.
QVariant unwrapped(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

}  // namespace

QVariantList FormInputRules::mapped_entries(const QVariant& value_map_in, const QJSValue& sort_key) const
{
    QVariantList entries;
    const QVariant value_map = unwrapped(value_map_in);
    if (value_map.typeId() == QMetaType::QVariantList) {
        for (const QVariant& pair : value_map.toList()) {
            // A pair inside the list may itself still be wrapped. Pairs with fewer than two items
            // are skipped, and items past the second are ignored.
            const QVariantList p = unwrapped(pair).toList();
            if (p.size() >= 2)
                entries.append(QVariant(QVariantList{p.at(0), p.at(1).toString()}));
        }
    } else {
        // Map keys are texts, so without a sort function the keys 9 and 10 come out as "10", "9".
        // A value that cannot be read as a map gives no entries.
        const QVariantMap map = value_map.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(QVariant(QVariantList{it.key(), it.value().toString()}));
    }
    if (sort_key.isCallable()) {
        QJSEngine* engine = qjsEngine(this);
        QList<QPair<QVariant, QVariant>> keyed;
        // The sort function runs once per entry, ahead of the sort, so the comparisons never call
        // into script.
        for (const QVariant& e : entries) {
            const QVariant stored = e.toList().at(0);
            // Without an engine for this object the function gets the value as text: 3 arrives as
            // "3".
            QJSValue arg = engine ? engine->toScriptValue(stored) : QJSValue(stored.toString());
            keyed.append({sort_key.call({arg}).toVariant(), e});
        }
        // The sort is stable, so entries with equal keys keep the order they were collected in.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return value_less(x.first, y.first); });
        entries.clear();
        for (const auto& k : keyed)
            entries.append(k.second);
    } else {
        std::stable_sort(entries.begin(), entries.end(), [](const QVariant& x, const QVariant& y) {
            return value_less(x.toList().at(0), y.toList().at(0));
        });
    }
    return entries;
}

}  // namespace brimla::uix
