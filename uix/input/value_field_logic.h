#pragma once
// Insertion filters and validation of the value fields, free of any widget.
#include <QString>
#include <optional>

namespace brimla::uix::value_fields {

// Text typed or pasted into a BetterTextInput: nothing when refused whole.
std::optional<QString> better_text_input_insert(const QString& current, const QString& inserted,
                                                int max_chars, const QString& regex);

// TextValueField: inserts only while shorter than max_len; a trailing tab is dropped.
std::optional<QString> text_value_field_insert(const QString& current, const QString& inserted, int max_len);

// IntegerValueField / FloatValueField insertion filters (cursor: insertion column).
QString integer_value_field_insert(const QString& current, const QString& inserted);
QString float_value_field_insert(const QString& current, const QString& inserted, int cursor);

// NumericValueField validation: the text read as an integer, clamped to the bounds that are set.
QString numeric_value_field_validate(const QString& text, std::optional<double> min_value,
                                     std::optional<double> max_value);

// The text input's own filter: "int" keeps digits (and a minus typed at the start of a field
// without one), "float" also keeps the first decimal point while the field has none.
QString apply_input_filter(const QString& filter, const QString& current, const QString& inserted, int cursor);

// BoundedNumericTextField insertion: nothing when refused; the input filter is applied after.
std::optional<QString> bounded_insert(const QString& current, const QString& inserted, int max_text_length,
                                      const QString& input_filter, int cursor);

struct BoundedValidation
{
    QString text;       // the text the field shows afterwards
    bool adjusted;      // a bound replaced the value
};
// BoundedNumericTextField validation on focus loss.
BoundedValidation bounded_validate(const QString& text, double min_value, double max_value,
                                   const QString& input_filter);

// Number text as the fields write it: "int" whole numbers, otherwise the shortest decimal
// form that always shows a point ("5.0", "2.5").
QString number_text(double value, bool as_int);

// Decimal validator of the number editor.
struct DecimalVerdict
{
    bool accept;
    int shown_precision;  // text_value_precision after an accepted piece
};
DecimalVerdict decimal_validate(const QString& current, int cursor, const QString& piece, int precision,
                                int shown_precision);

// Value update of the number editor on every text change.
struct NumberEditorState
{
    bool valid;
    double number;       // the number read from the text (0 when unreadable)
    double value;        // value to store (only meaningful when valid)
    QString message;     // msg or the range message (markup)
};
NumberEditorState number_editor_update(const QString& text, const QString& msg, std::optional<double> min_value,
                                       std::optional<double> max_value, const QString& input_filter,
                                       int precision);

// What one edit of a text field did: the text kept before and after it, what it removed and
// what it inserted (cursor: the cursor after the edit, to place an insertion in repeated text).
struct TextEdit
{
    int start;        // first changed column
    QString removed;  // removed from the old text at start
    QString inserted; // inserted at start
};
TextEdit split_edit(const QString& before, const QString& after, int cursor);

}  // namespace brimla::uix::value_fields
