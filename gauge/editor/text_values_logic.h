#pragma once

#include "gauge/editor/base_gauge_customization_view.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The rules of DigitalGaugeTextValues, the "Text Values" tab of the digital gauge: a list of
// rules {"comparator": "=", "key": value text, "value": text shown instead}, kept under
// "comparison_rules" of the tab's section in the order they were added. Keys are unique; a key
// is cut to 10 characters and a text to 30.
class TextValuesLogic : public brimla::BaseGaugeCustomizationView
{
    Q_OBJECT
    QML_ELEMENT
    // One map per rule: "index", "comparator", "key", "value".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(QStringList keys READ keys NOTIFY keys_changed)

public:
    static constexpr int MAX_KEY_LENGTH = 10;
    static constexpr int MAX_VALUE_LENGTH = 30;
    static inline const QString KEY_IN_USE = QStringLiteral("Value already associated with another text");

    explicit TextValuesLogic(QQuickItem *parent = nullptr);

    QVariantList rows() const;
    QStringList keys() const { return m_keys; }

    // The plus button: true when a rule was added (the entry fields are then cleared).
    Q_INVOKABLE bool add_rule(const QString &comparator, const QString &key, const QString &value);
    // A row's trash button.
    Q_INVOKABLE void delete_rule(int index);
    // A row's field edited while it has the focus; `field` is "key" or "value". True when the
    // rule took the text.
    Q_INVOKABLE bool update_rule(int index, const QString &field, const QString &text);

    // The text as the key field lets it through: digits, one point and a leading minus.
    Q_INVOKABLE static QString filter_decimal(const QString &text);

signals:
    // The rows were added, removed or renumbered (an edit inside a row changes no row).
    void rows_changed();
    void keys_changed();

protected:
    void on_gauge_config() override;

private:
    void store();

    ConfigList m_rules;
    QStringList m_keys;
};

} // namespace brimla
