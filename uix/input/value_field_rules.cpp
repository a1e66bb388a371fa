/*
 * Lets QML call the value_fields functions by translating types in both directions. Bounds arrive
 * as QVariant and pass through bound(), optional results leave through opt(), and result structs
 * become maps whose keys are the names QML reads, so renaming a key breaks its callers silently.
 * fixed_text and readable_text_color are worked out here directly. The object keeps no state
 * between calls.
 */
#include "uix/input/value_field_rules.h"

#include "uix/input/value_field_logic.h"

namespace brimla::uix {

namespace vf = value_fields;

namespace {
// Undefined, null and values that do not convert all mean "no bound". Returning 0 for them would
// set a real limit at zero.
std::optional<double> bound(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// An invalid QVariant reaches QML as undefined, while an empty string stays a string. Callers
// should test for undefined, because both count as false in a plain condition.
QVariant opt(const std::optional<QString>& s)
{
    return s ? QVariant(*s) : QVariant();
}
}  // namespace

QVariant ValueFieldRules::better_text_input_insert(const QString& current, const QString& inserted, int max_chars,
                                                   const QString& regex) const
{
    return opt(vf::better_text_input_insert(current, inserted, max_chars, regex));
}

QVariant ValueFieldRules::text_value_field_insert(const QString& current, const QString& inserted, int max_len) const
{
    return opt(vf::text_value_field_insert(current, inserted, max_len));
}

// Has no refusal value: a piece without usable characters comes back as an empty string.
QString ValueFieldRules::integer_value_field_insert(const QString& current, const QString& inserted) const
{
    return vf::integer_value_field_insert(current, inserted);
}

// The cursor matters only for a minus, which is let in at column 0.
QString ValueFieldRules::float_value_field_insert(const QString& current, const QString& inserted, int cursor) const
{
    return vf::float_value_field_insert(current, inserted, cursor);
}

QVariant ValueFieldRules::bounded_insert(const QString& current, const QString& inserted, int max_text_length,
                                         const QString& input_filter, int cursor) const
{
    return opt(vf::bounded_insert(current, inserted, max_text_length, input_filter, cursor));
}

QString ValueFieldRules::apply_input_filter(const QString& filter, const QString& current, const QString& inserted,
                                            int cursor) const
{
    return vf::apply_input_filter(filter, current, inserted, cursor);
}

// Either bound may be left unset here, unlike in bounded_validate, which takes plain doubles and
// needs both.
QString ValueFieldRules::numeric_value_field_validate(const QString& text, const QVariant& min_value,
                                                      const QVariant& max_value) const
{
    return vf::numeric_value_field_validate(text, bound(min_value), bound(max_value));
}

QVariantMap ValueFieldRules::bounded_validate(const QString& text, double min_value, double max_value,
                                              const QString& input_filter) const
{
    const auto v = vf::bounded_validate(text, min_value, max_value, input_filter);
    return {{QStringLiteral("text"), v.text}, {QStringLiteral("adjusted"), v.adjusted}};
}

// A refused piece returns shown_precision as it was passed in, so the caller has to keep the value
// from one piece to the next.
QVariantMap ValueFieldRules::decimal_validate(const QString& current, int cursor, const QString& piece, int precision,
                                              int shown_precision) const
{
    const auto v = vf::decimal_validate(current, cursor, piece, precision, shown_precision);
    return {{QStringLiteral("accept"), v.accept}, {QStringLiteral("shown_precision"), v.shown_precision}};
}

// Check "valid" before using "value", which stays 0 when the number is out of range. "message" is
// then the range text in place of msg.
QVariantMap ValueFieldRules::number_editor_update(const QString& text, const QString& msg, const QVariant& min_value,
                                                  const QVariant& max_value, const QString& input_filter,
                                                  int precision) const
{
    const auto st = vf::number_editor_update(text, msg, bound(min_value), bound(max_value), input_filter, precision);
    return {{QStringLiteral("valid"), st.valid},
            {QStringLiteral("number"), st.number},
            {QStringLiteral("value"), st.value},
            {QStringLiteral("message"), st.message}};
}

QString ValueFieldRules::number_text(double value, bool as_int) const
{
    return vf::number_text(value, as_int);
}

QString ValueFieldRules::fixed_text(double value, int decimals) const
{
    // Keeps a negative count from reaching QString::number as a precision. The result is rounded,
    // not cut: 2.7 gives "3".
    if (decimals <= 0)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', decimals);
}

// Two equal texts give a start at their end and two empty strings.
QVariantMap ValueFieldRules::split_edit(const QString& before, const QString& after, int cursor) const
{
    const auto e = vf::split_edit(before, after, cursor);
    return {{QStringLiteral("start"), e.start}, {QStringLiteral("removed"), e.removed},
            {QStringLiteral("inserted"), e.inserted}};
}

QColor ValueFieldRules::readable_text_color(const QColor& background, const QColor& light) const
{
    // Relative luminance (ITU-R BT.709 weights on the stored channels).
    const double luminance = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    // Green weighs most: pure green gives 0.7152 and black text, pure red 0.2126 and the light
    // colour. Exactly 0.5 also takes the light colour, and the background's alpha is ignored.
    return luminance > 0.5 ? QColor(Qt::black) : light;
}

}  // namespace brimla::uix
