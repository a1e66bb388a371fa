/*
 * Puts a text-based configuration parser behind calls that QML can make. Reads and writes turn
 * parser exceptions into log lines and plain return values, and a successful write is announced by
 * a signal. A separate static helper normalises typed numbers to the text to be stored, without
 * touching the parser.
 */
#include "uix/settings/settings_config.h"

#include "core/util/checked_integer.h"
#include "core/util/logger.h"

#include <cmath>

namespace brimla {

SettingsConfig::SettingsConfig(QObject *parent) : QObject(parent) {}

void SettingsConfig::adddefaultsection(const QString &section)
{
    m_parser.adddefaultsection(section);
}

bool SettingsConfig::has_option(const QString &section, const QString &key) const
{
    return m_parser.has_option(section, key);
}

QString SettingsConfig::get(const QString &section, const QString &key) const
{
    try {
        return m_parser.get(section, key);
    } catch (const ConfigParserError &error) {
        log_warning("SettingsConfig: Cannot read {}:{} - {}", section, key, QString::fromStdString(error.what()));
        return {};
    }
}

bool SettingsConfig::set(const QString &section, const QString &key, const QString &value)
{
    try {
        m_parser.set(section, key, value);
    } catch (const ConfigParserError &error) {
        log_error("SettingsConfig: Cannot store {}:{} - {}", section, key, QString::fromStdString(error.what()));
        return false;
    }
    // Sent only after the parser took the value, with the key in lower case: a write to "Gain" is
    // announced as "gain", so listeners must compare lower-case names.
    emit option_changed(section, key.toLower(), value);
    return true;
}

void SettingsConfig::setdefault(const QString &section, const QString &key, const QString &value)
{
    // Filling in defaults emits no option_changed, unlike set().
    m_parser.adddefaultsection(section);
    m_parser.setdefault(section, key, value);
}

QVariantMap SettingsConfig::to_variant_map() const
{
    // A snapshot: later writes do not reach it, and QVariantMap orders sections and options by
    // key.
    QVariantMap out;
    for (const QString &section : m_parser.sections()) {
        QVariantMap options;
        for (const auto &[option, text] : m_parser.items(section))
            options.insert(option, text);
        out.insert(section, options);
    }
    return out;
}

QVariant SettingsConfig::numeric_text(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    bool ok = false;
    // Integers are tried first so that large ones do not lose digits in a double; " 007 " becomes
    // "7".
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QString::number(whole);
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return QVariant::fromValue(nullptr);
    // "1e3" is stored as "1000". A whole value that checked_integer does not convert falls through
    // to the general form below, as "2.50" does to become "2.5".
    if (number == std::trunc(number))
        if (const auto whole_number = checked_integer<qint64>(number))
            return QString::number(*whole_number);
    return QString::number(number, 'g', 15);
}

} // namespace brimla
