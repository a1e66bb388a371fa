#pragma once

#include "core/settings/enhanced_config_parser.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The configuration object of a settings panel: named sections of text options, kept in an
// EnhancedConfigParser of its own. QML reads and writes options through it; C++ owners reach the
// parser itself. Every write from QML stores the option's text and emits `option_changed`.
class SettingsConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SettingsConfig(QObject *parent = nullptr);

    EnhancedConfigParser &parser() { return m_parser; }
    const EnhancedConfigParser &parser() const { return m_parser; }

    Q_INVOKABLE void adddefaultsection(const QString &section);
    Q_INVOKABLE bool has_option(const QString &section, const QString &key) const;
    // The option's text; the empty text (logged) when the section or option is missing.
    Q_INVOKABLE QString get(const QString &section, const QString &key) const;
    // Stores the text and emits option_changed; a missing section is logged and nothing changes.
    Q_INVOKABLE bool set(const QString &section, const QString &key, const QString &value);
    Q_INVOKABLE void setdefault(const QString &section, const QString &key, const QString &value);
    // Every section as a map of its options (texts).
    Q_INVOKABLE QVariantMap to_variant_map() const;

    // The text a number item stores for what was typed: a whole number in decimal, another number
    // in its shortest form, the empty text for an empty field; null for text that is no number.
    Q_INVOKABLE static QVariant numeric_text(const QString &typed);

signals:
    void option_changed(const QString &section, const QString &key, const QString &value);

private:
    EnhancedConfigParser m_parser;
};

} // namespace brimla
