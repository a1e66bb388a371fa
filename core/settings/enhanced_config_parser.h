#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>

namespace brimla {

class ConfigParserError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
class NoSectionError : public ConfigParserError
{
public:
    using ConfigParserError::ConfigParserError;
};
class NoOptionError : public ConfigParserError
{
public:
    using ConfigParserError::ConfigParserError;
};
class DuplicateSectionError : public ConfigParserError
{
public:
    using ConfigParserError::ConfigParserError;
};
class ConfigValueError : public ConfigParserError
{
public:
    using ConfigParserError::ConfigParserError;
};

// Named sections of text options: the configuration object of the settings panels,
// and the text part of the preferences. Sections keep their order of creation and
// options their order of insertion; option names are case-insensitive (kept in
// lower case); every value is text. It has no file of its own (`write` does nothing).
// Not thread-safe.
class EnhancedConfigParser
{
public:
    using Callback = std::function<void(const QString &section, const QString &option, const QString &value)>;

    // Adds the section when it is missing; an existing section is left alone.
    void adddefaultsection(const QString &section);
    bool has_section(const QString &section) const;
    // Throws DuplicateSectionError when the section exists.
    void add_section(const QString &section);
    bool has_option(const QString &section, const QString &option) const;

    // The option's text; throws NoSectionError or NoOptionError.
    QString get(const QString &section, const QString &option) const;
    // The option's text, or nothing when the option is missing; throws NoSectionError.
    std::optional<QString> find(const QString &section, const QString &option) const;
    // The text as a boolean word ("1", "yes", "true", "on" / "0", "no", "false",
    // "off", any case), a whole number or a number; other text throws ConfigValueError.
    bool getboolean(const QString &section, const QString &option) const;
    qint64 getint(const QString &section, const QString &option) const;
    double getfloat(const QString &section, const QString &option) const;

    // Stores the value's text form (see `text_form`) and notifies the change
    // callbacks; throws NoSectionError when the section is missing.
    void set(const QString &section, const QString &option, const QVariant &value);
    // Stores the value only when the option is missing (no notification otherwise).
    void setdefault(const QString &section, const QString &option, const QVariant &value);
    bool remove_option(const QString &section, const QString &option);

    // The sections in order; a section's (option, text) pairs in order.
    QStringList sections() const;
    QList<QPair<QString, QString>> items(const QString &section) const;

    // Calls the callback after each `set`, for every change or only for one section
    // (and option) when given.
    void add_callback(Callback callback, const QString &section = QString(), const QString &option = QString());

    // The toolkit's request to write its own file format: the preferences store
    // writes this content itself, so this does nothing.
    void write() {}

    // "True" / "False" for a boolean, decimal for a whole number, the shortest
    // round-trip form for a number ("2.0"), "None" for nothing, the text itself.
    static QString text_form(const QVariant &value);
    static std::optional<bool> boolean_word(const QString &text);

private:
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> options;
    };
    struct Registered
    {
        Callback callback;
        QString section;
        QString option;
    };

    const Section *section_of(const QString &section) const;
    Section *section_of(const QString &section);

    QList<Section> m_sections;
    QList<Registered> m_callbacks;
};

} // namespace brimla
