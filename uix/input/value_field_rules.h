#pragma once
// The value fields' filters and validation, reachable from QML as the singleton ValueFieldRules.
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class ValueFieldRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ValueFieldRules(QObject* parent = nullptr) : QObject(parent) {}

    // Insertion filters: the text to insert, or undefined when the insertion is refused whole.
    Q_INVOKABLE QVariant better_text_input_insert(const QString& current, const QString& inserted, int max_chars,
                                                  const QString& regex) const;
    Q_INVOKABLE QVariant text_value_field_insert(const QString& current, const QString& inserted, int max_len) const;
    Q_INVOKABLE QString integer_value_field_insert(const QString& current, const QString& inserted) const;
    Q_INVOKABLE QString float_value_field_insert(const QString& current, const QString& inserted, int cursor) const;
    Q_INVOKABLE QVariant bounded_insert(const QString& current, const QString& inserted, int max_text_length,
                                        const QString& input_filter, int cursor) const;
    Q_INVOKABLE QString apply_input_filter(const QString& filter, const QString& current, const QString& inserted,
                                           int cursor) const;

    // Validation. Bounds may be undefined/null (nothing).
    Q_INVOKABLE QString numeric_value_field_validate(const QString& text, const QVariant& min_value,
                                                     const QVariant& max_value) const;
    // {text, adjusted}
    Q_INVOKABLE QVariantMap bounded_validate(const QString& text, double min_value, double max_value,
                                             const QString& input_filter) const;
    // {accept, shown_precision}
    Q_INVOKABLE QVariantMap decimal_validate(const QString& current, int cursor, const QString& piece,
                                             int precision, int shown_precision) const;
    // {valid, number, value, message}
    Q_INVOKABLE QVariantMap number_editor_update(const QString& text, const QString& msg, const QVariant& min_value,
                                                 const QVariant& max_value, const QString& input_filter,
                                                 int precision) const;
    Q_INVOKABLE QString number_text(double value, bool as_int) const;
    // value shown with a number of decimals ("int": whole number)
    Q_INVOKABLE QString fixed_text(double value, int decimals) const;
    // {start, removed, inserted} of one edit of a field's text.
    Q_INVOKABLE QVariantMap split_edit(const QString& before, const QString& after, int cursor) const;
    // The text colour that reads on a field's background: black on a light one, `light` on a dark
    // one (the colour scheme may make the fields either).
    Q_INVOKABLE QColor readable_text_color(const QColor& background, const QColor& light) const;
};

}  // namespace brimla::uix
