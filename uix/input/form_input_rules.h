#pragma once
// Rules of the composite form inputs (spin field, mapped drop-down, slider row), free of any
// widget, and the QML singleton FormInputRules that hands them to the QML files.
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix::form_inputs {

// One press of a spin field's plus (up) or minus button: the value moved by the step, clamped to
// the bounds, cut to a whole number (towards zero) when the filter is "int".
double spin_step(double value, double step, double min_value, double max_value, const QString& input_filter,
                 bool up);

struct SpinButtons
{
    bool minus_enabled;
    bool plus_enabled;
};
// Minus is off at or below the minimum, plus at or above the maximum; both bounds 0 mean no bounds.
SpinButtons spin_buttons(double value, double min_value, double max_value);

// The value format for a precision: "{:.N f}" without the space.
QString precision_format(int precision);

// A value through a format of the kind the spin field keeps: text around one replacement field,
// "{}", "{:.Nf}", "{:d}" or "{:g}". An unknown field writes the shortest form of the number.
QString format_value(const QString& format, double value);

// The slider row's conversion of a value: whole numbers ("int", towards zero) or decimal numbers.
double convert_value(const QString& filter, double value);
// A slider row's typed text after the field's validation (clamped to the bounds), converted;
// NaN for a text that is no number.
double typed_value(const QString& typed, double min_value, double max_value, const QString& filter);
// The validation had to clamp the typed text.
bool typed_value_adjusted(const QString& typed, double min_value, double max_value, const QString& filter);
// What the slider row shows for a value: the conversion, rounded to decimal_places for decimals.
double displayed_value(const QString& filter, double value, int decimal_places);

}  // namespace brimla::uix::form_inputs

namespace brimla::uix {

class FormInputRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FormInputRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE double spin_step(double value, double step, double min_value, double max_value,
                                 const QString& input_filter, bool up) const;
    // {minus, plus}
    Q_INVOKABLE QVariantMap spin_buttons(double value, double min_value, double max_value) const;
    Q_INVOKABLE QString precision_format(int precision) const;
    Q_INVOKABLE QString format_value(const QString& format, double value) const;
    Q_INVOKABLE double convert_value(const QString& filter, double value) const;
    Q_INVOKABLE double displayed_value(const QString& filter, double value, int decimal_places) const;
    Q_INVOKABLE double typed_value(const QString& typed, double min_value, double max_value,
                                   const QString& filter) const;
    Q_INVOKABLE bool typed_value_adjusted(const QString& typed, double min_value, double max_value,
                                          const QString& filter) const;

    // The entries of a mapped drop-down, ordered by stored value (or by sort_key(value) when
    // sort_key is a function): a list of [stored value, display text]. value_map is an object
    // (stored value -> text) or a list of [value, text] pairs (which keeps numbers as numbers).
    // Numbers order before texts, numbers by size, texts by character codes.
    Q_INVOKABLE QVariantList mapped_entries(const QVariant& value_map, const QJSValue& sort_key) const;
};

}  // namespace brimla::uix
