/*
 * Holds sections and their options in lists and looks them up by scanning, section names exactly
 * and option names in lower case. Lookups of a value go through `find`; `get` turns its empty
 * result into an exception, and the typed getters parse the text that `get` returns. `set`
 * converts the value to text, stores it and then runs the matching callbacks on the calling thread
 * before it returns. There is no locking, so callers have to keep two threads from using one
 * object at once.
 */
#include "core/settings/enhanced_config_parser.h"

#include "core/util/json.h"
#include "core/util/logger.h"

#include <cmath>
#include <limits>

namespace brimla {

namespace {

std::string no_section(const QString &section)
{
    return format("No section: '{}'", section).toStdString();
}

} // namespace

const EnhancedConfigParser::Section *EnhancedConfigParser::section_of(const QString &section) const
{
    for (const Section &s : m_sections)
        if (s.name == section)
            return &s;
    return nullptr;
}

// The pointer leads into m_sections, so it must not be kept across an append to that list, which
// may move the elements.
EnhancedConfigParser::Section *EnhancedConfigParser::section_of(const QString &section)
{
    for (Section &s : m_sections)
        if (s.name == section)
            return &s;
    return nullptr;
}

void EnhancedConfigParser::adddefaultsection(const QString &section)
{
    if (!has_section(section))
        m_sections.append(Section{section, {}});
}

bool EnhancedConfigParser::has_section(const QString &section) const { return section_of(section) != nullptr; }

void EnhancedConfigParser::add_section(const QString &section)
{
    if (has_section(section))
        throw DuplicateSectionError(format("Section '{}' already exists", section).toStdString());
    m_sections.append(Section{section, {}});
}

bool EnhancedConfigParser::has_option(const QString &section, const QString &option) const
{
    // `find` throws for a missing section, so the null test comes first and turns that case into a
    // plain false.
    const Section *s = section_of(section);
    return s && find(section, option).has_value();
}

std::optional<QString> EnhancedConfigParser::find(const QString &section, const QString &option) const
{
    const Section *s = section_of(section);
    if (!s)
        throw NoSectionError(no_section(section));
    // Only the requested name needs lowering here, because `set` is where options are inserted and
    // it stores the lowered key.
    const QString key = option.toLower();
    for (const auto &[name, value] : s->options)
        if (name == key)
            return value;
    return std::nullopt;
}

QString EnhancedConfigParser::get(const QString &section, const QString &option) const
{
    const auto v = find(section, option);
    if (!v)
        throw NoOptionError(format("No option '{}' in section: '{}'", option.toLower(), section).toStdString());
    return *v;
}

std::optional<bool> EnhancedConfigParser::boolean_word(const QString &text)
{
    const QString t = text.toLower();
    if (t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("on"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("off"))
        return false;
    return std::nullopt;
}

bool EnhancedConfigParser::getboolean(const QString &section, const QString &option) const
{
    const QString text = get(section, option);
    // The text is not trimmed, so " yes" is rejected, whereas `getint` and `getfloat` accept
    // surrounding blanks.
    const auto b = boolean_word(text);
    if (!b)
        throw ConfigValueError(format("Not a boolean: {}", text).toStdString());
    return *b;
}

qint64 EnhancedConfigParser::getint(const QString &section, const QString &option) const
{
    const QString text = get(section, option);
    bool ok = false;
    // With base 10 fixed, "010" gives 10 and "0x10" throws. "2.0" throws as well, so an option set
    // from a double cannot be read as a whole number.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw ConfigValueError(format("invalid literal for int() with base 10: '{}'", text).toStdString());
    return v;
}

double EnhancedConfigParser::getfloat(const QString &section, const QString &option) const
{
    const QString text = get(section, option);
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("nan") || t == QLatin1String("+nan") || t == QLatin1String("-nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("inf") || t == QLatin1String("+inf") || t == QLatin1String("infinity")
        || t == QLatin1String("+infinity"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-inf") || t == QLatin1String("-infinity"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw ConfigValueError(format("could not convert string to float: '{}'", text).toStdString());
    return v;
}

QString EnhancedConfigParser::text_form(const QVariant &value)
{
    // A null value is stored as a word and does not remove the option; `getint`, `getfloat` and
    // `getboolean` then throw on it.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QStringLiteral("None");
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return QString::fromLatin1(json::write(value));
    case QMetaType::QString: return value.toString();
    // Whole numbers land here. A type that QVariant cannot convert to a string gives empty text
    // without an error.
    default: return value.toString();
    }
}

void EnhancedConfigParser::set(const QString &section, const QString &option, const QVariant &value)
{
    Section *s = section_of(section);
    if (!s)
        throw NoSectionError(no_section(section));
    const QString key = option.toLower();
    const QString text = text_form(value);
    bool stored = false;
    // Replacing the text in place keeps the option's position and keeps its name unique, which
    // lets `find` and `remove_option` stop at the first match.
    for (auto &entry : s->options) {
        if (entry.first == key) {
            entry.second = text;
            stored = true;
            break;
        }
    }
    if (!stored)
        s->options.append({key, text});
    // Iterating over a copy lets a callback call `add_callback` without changing the list under
    // the loop; the newcomer is first called by the next `set`.
    const QList<Registered> callbacks = m_callbacks;
    for (const Registered &r : callbacks) {
        // An empty filter matches everything. With section "a" and option "Rate", a change of
        // "RATE" in "a" matches, one in "A" does not. Callbacks receive the lowered name and the
        // text form, and run even when the text stayed the same.
        if ((r.section.isEmpty() || r.section == section) && (r.option.isEmpty() || r.option.toLower() == key))
            r.callback(section, key, text);
    }
}

void EnhancedConfigParser::setdefault(const QString &section, const QString &option, const QVariant &value)
{
    // A missing section throws from `find` already, before anything is stored.
    if (!find(section, option))
        set(section, option, value);
}

// Removal runs no callbacks; the result tells whether the option was there.
bool EnhancedConfigParser::remove_option(const QString &section, const QString &option)
{
    Section *s = section_of(section);
    if (!s)
        throw NoSectionError(no_section(section));
    const QString key = option.toLower();
    for (qsizetype i = 0; i < s->options.size(); ++i) {
        if (s->options[i].first == key) {
            s->options.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList EnhancedConfigParser::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QList<QPair<QString, QString>> EnhancedConfigParser::items(const QString &section) const
{
    const Section *s = section_of(section);
    if (!s)
        throw NoSectionError(no_section(section));
    return s->options;
}

void EnhancedConfigParser::add_callback(Callback callback, const QString &section, const QString &option)
{
    m_callbacks.append(Registered{std::move(callback), section, option});
}

} // namespace brimla
