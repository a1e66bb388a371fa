/*
 * Edits the list of rules that replace a value by a text. on_gauge_config() loads the rules from
 * the section, and adding or deleting one writes the list back through store(). m_keys mirrors the
 * keys of the rules so that duplicates are found without reading each rule; every change to a key
 * must be made in both places.
 */
#include "gauge/editor/text_values_logic.h"

#include "gauge/editor/gauge_config_map.h"
#include "uix/popup/toasts.h"

namespace brimla {

namespace keys = gauge_config_map;

namespace {

const QString COMPARATOR = QStringLiteral("comparator");
const QString KEY = QStringLiteral("key");
const QString VALUE = QStringLiteral("value");

QString text_of(const ConfigMap &rule, const QString &name)
{
    const QVariant value = rule.value(name);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

TextValuesLogic::TextValuesLogic(QQuickItem *parent) : BaseGaugeCustomizationView(parent) {}

void TextValuesLogic::on_gauge_config()
{
    // A section without rules gives an empty list. Items that are not maps add no key, so
    // positions in m_keys need not match rule indexes; keys are searched by text.
    const auto stored = gauge_config().list(keys::COMPARISON_RULES);
    m_rules = stored ? *stored : ConfigList();
    m_keys.clear();
    for (const QVariant &item : m_rules.items())
        if (const auto rule = as_config_map(item))
            m_keys << text_of(*rule, KEY);
    emit rows_changed();
    emit keys_changed();
}

QVariantList TextValuesLogic::rows() const
{
    QVariantList rows;
    int index = 0;
    for (const QVariant &item : m_rules.items()) {
        // An item that is not a map still gets a row, with blank fields, so that a row's index
        // stays its index in m_rules.
        const auto rule = as_config_map(item);
        rows << QVariantMap{{QStringLiteral("index"), index},
                            {COMPARATOR, rule ? text_of(*rule, COMPARATOR) : QString()},
                            {KEY, rule ? text_of(*rule, KEY) : QString()},
                            {VALUE, rule ? text_of(*rule, VALUE) : QString()}};
        ++index;
    }
    return rows;
}

// Drops unwanted characters instead of refusing the text: "-1a2.5.3" becomes "-12.53", and "3-2"
// becomes "32".
QString TextValuesLogic::filter_decimal(const QString &text)
{
    QString out;
    bool point = false;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts, so the range test limits it to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            out += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            out += c;
        } else if (c == QLatin1Char('-') && out.isEmpty()) {
            out += c;
        }
    }
    return out;
}

void TextValuesLogic::store()
{
    if (has_gauge_config())
        gauge_config().set_value(keys::COMPARISON_RULES, QVariant::fromValue(m_rules));
    emit rows_changed();
    emit keys_changed();
}

bool TextValuesLogic::add_rule(const QString &, const QString &key_text, const QString &value_text)
{
    // Filtered before it is cut, so that dropped characters do not use up the length:
    // "1x2345678901" gives "1234567890".
    const QString key = filter_decimal(key_text).left(MAX_KEY_LENGTH);
    const QString value = value_text.left(MAX_VALUE_LENGTH);
    if (key.isEmpty() || value.isEmpty())
        return false;
    // Keys are compared as text, so "1" and "1.0" count as different.
    if (m_keys.contains(key)) {
        toast(KEY_IN_USE);
        return false;
    }
    ConfigMap rule;
    rule.set_value(COMPARATOR, QStringLiteral("="));
    rule.set_value(KEY, key);
    rule.set_value(VALUE, value);
    m_rules.append(QVariant::fromValue(rule));
    m_keys << key;
    store();
    return true;
}

void TextValuesLogic::delete_rule(int index)
{
    if (index < 0 || index >= m_rules.size())
        return;
    // The key is read while the rule is still at this index; after the removal the index means the
    // next rule.
    if (const auto rule = as_config_map(m_rules.at(index)))
        m_keys.removeOne(text_of(*rule, KEY));
    m_rules.remove_at(index);
    store();
}

bool TextValuesLogic::update_rule(int index, const QString &field, const QString &text)
{
    if (index < 0 || index >= m_rules.size())
        return false;
    auto rule = as_config_map(m_rules.at(index));
    if (!rule)
        return false;
    if (field == KEY) {
        const QString key = filter_decimal(text).left(MAX_KEY_LENGTH);
        if (key.isEmpty())
            return false;
        const QString old_key = text_of(*rule, KEY);
        // The rule's own key is in m_keys, so without this test an unchanged key would be refused
        // as already in use.
        if (key == old_key)
            return true;
        if (m_keys.contains(key)) {
            toast(KEY_IN_USE);
            return false;
        }
        // Reached only after all checks have passed, so a refused key leaves m_keys as it was.
        m_keys.removeOne(old_key);
        m_keys << key;
        rule->set_value(KEY, key);
    } else if (field == VALUE) {
        const QString value = text.left(MAX_VALUE_LENGTH);
        if (value.isEmpty())
            return false;
        rule->set_value(VALUE, value);
    } else {
        return false;
    }
    emit keys_changed();
    return true;
}

} // namespace brimla
