/*
 * Turns hex colour texts into component lists and looks such texts up by name in one shared hash.
 * A fixed entry list pairs each file key with its default and drives filling, loading, listing and
 * resetting, so adding a colour starts there. Loading tests a text with the same parser the
 * getters use before storing it. The hash keeps texts, not numbers, so each read parses again and
 * sees the latest value. Nothing here locks the hash, so loading or resetting must not overlap
 * with reads on other threads.
 */
#include "core/theme/color_scheme.h"

#include "core/util/logger.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>

namespace brimla {

namespace {

// Pairs a file key with the address of its default text. The text is a static member of
// ColorScheme, so an entry owns nothing.
struct Entry
{
    const char *key;
    const QString *default_hex;
};

const std::array<Entry, 22> &table()
{
    // The size is part of the type: more than 22 rows do not compile, while fewer would leave null
    // pointers at the end for palette() to dereference. Change the number here and in the return
    // type together with the rows.
    static const std::array<Entry, 22> entries = {{
        {"alert", &ColorScheme::ALERT},
        {"error", &ColorScheme::ERROR},
        {"error_background", &ColorScheme::ERROR_BACKGROUND},
        {"normal_background", &ColorScheme::NORMAL_BACKGROUND},
        {"happy", &ColorScheme::HAPPY},
        {"primary", &ColorScheme::PRIMARY},
        {"dark_primary", &ColorScheme::DARK_PRIMARY},
        {"light_primary", &ColorScheme::LIGHT_PRIMARY},
        {"accent", &ColorScheme::ACCENT},
        {"dark_accent", &ColorScheme::DARK_ACCENT},
        {"medium_accent", &ColorScheme::MEDIUM_ACCENT},
        {"dark_primary_text", &ColorScheme::DARK_PRIMARY_TEXT},
        {"light_primary_text", &ColorScheme::LIGHT_PRIMARY_TEXT},
        {"disabled_primary_text", &ColorScheme::DISABLED_PRIMARY_TEXT},
        {"secondary_text", &ColorScheme::SECONDARY_TEXT},
        {"divider", &ColorScheme::DIVIDER},
        {"dark_background", &ColorScheme::DARK_BACKGROUND},
        {"medium_background", &ColorScheme::MEDIUM_BACKGROUND},
        {"dark_background_translucent", &ColorScheme::DARK_BACKGROUND_TRANSLUCENT},
        {"widget_background_translucent", &ColorScheme::WIDGET_BACKGROUND_TRANSLUCENT},
        {"background", &ColorScheme::BACKGROUND},
        {"shadow", &ColorScheme::SHADOW},
    }};
    return entries;
}

// Current hex text per file key. Written on the main thread before the window
// exists, read-only afterwards.
QHash<QString, QString> &palette()
{
    // The lambda runs once, on the first call, and copies the defaults. Later calls return the
    // same hash by reference, so a write through it reaches every getter.
    static QHash<QString, QString> current = [] {
        QHash<QString, QString> h;
        for (const Entry &e : table())
            h.insert(QString::fromLatin1(e.key), *e.default_hex);
        return h;
    }();
    return current;
}

Rgba current(const char *key)
{
    // A key missing from the hash gives an empty text, which fails to parse, so a mistyped literal
    // shows up as a logged warning and opaque black.
    return get_color_from_hex(palette().value(QString::fromLatin1(key)));
}

bool is_hex_digit(QChar c)
{
    // Only the ASCII ranges count; QChar::isDigit() would also accept decimal digits of other
    // scripts.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

std::optional<Rgba> parse_hex_color(const QString &hex)
{
    qsizetype start = 0;
    while (start < hex.size() && hex.at(start) == QLatin1Char('#'))
        ++start;
    const QString digits = hex.mid(start).toLower();
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // This check must come before the conversion: toInt() below gets no success flag, so a pair
    // such as "zz" would silently become 0.
    for (QChar c : digits)
        if (!is_hex_digit(c))
            return std::nullopt;
    Rgba rgba;
    // Each pair of digits is one component: "FFCC00" gives 255, 204 and 0, stored as 1.0, 0.8 and
    // 0.0.
    for (qsizetype i = 0; i < digits.size(); i += 2)
        rgba.append(double(digits.mid(i, 2).toInt(nullptr, 16)) / 255.0);
    // Six digits carry no alpha, so the colour is made opaque and the list still has four
    // components.
    if (rgba.size() == 3)
        rgba.append(1.0);
    return rgba;
}

Rgba get_color_from_hex(const QString &hex, bool *ok)
{
    const std::optional<Rgba> rgba = parse_hex_color(hex);
    // Written before the early return, so the caller's flag is set on both paths.
    if (ok)
        *ok = rgba.has_value();
    if (!rgba) {
        log_warning("ColorScheme: Invalid hex colour text: '{}'", hex);
        return Rgba{0.0, 0.0, 0.0, 1.0};
    }
    return *rgba;
}

QColor to_qcolor(const Rgba &rgba)
{
    // A short list is accepted: missing colour components count as 0 and a missing alpha as 1, so
    // {0.5} becomes an opaque dark red. Values outside 0 to 1 are clamped, since fromRgbF() does
    // not make an ordinary RGB colour of them.
    auto at = [&](int i, double fallback) { return i < rgba.size() ? qBound(0.0, rgba.at(i), 1.0) : fallback; };
    return QColor::fromRgbF(float(at(0, 0.0)), float(at(1, 0.0)), float(at(2, 0.0)), float(at(3, 1.0)));
}

Rgba from_qcolor(const QColor &color)
{
    // QColor stores RGB components as 16-bit integers, so a value sent through to_qcolor() and
    // back can differ slightly; do not compare for exact equality.
    return Rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// A file that cannot be opened or parsed leaves the whole palette as it was, while a bad entry
// costs only that one colour.
void ColorScheme::init_from_config(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("ColorScheme: Failed to load colorscheme file {}", path + QStringLiteral(": ") + file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A file holding an array parses without error, so it needs the isObject() test and a reason
    // text of its own.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString()
                                                                       : QStringLiteral("not a JSON object");
        log_error("ColorScheme: Failed to load colorscheme file {}", path + QStringLiteral(": ") + reason);
        return;
    }
    const QJsonObject obj = doc.object();
    // The loop walks the table and not the file, so unknown keys in the file are ignored without a
    // message. A missing key is skipped silently, but a key set to null is reported.
    for (const Entry &e : table()) {
        const QString key = QString::fromLatin1(e.key);
        if (!obj.contains(key))
            continue;
        const QJsonValue value = obj.value(key);
        if (!value.isString() || !parse_hex_color(value.toString())) {
            log_warning("ColorScheme: Invalid colour for {} in {}: '{}', keeping {}", key, path,
                        value.isString() ? value.toString() : to_log_text(value.toVariant()), palette().value(key));
            continue;
        }
        // Stored as written, with any "#" and its letter case, and hex_by_key() hands it out in
        // that form.
        palette()[key] = value.toString();
    }
}

// The literals in these getters must match table keys exactly; the compiler does not check them.
Rgba ColorScheme::get_alert() { return current("alert"); }
Rgba ColorScheme::get_error() { return current("error"); }
Rgba ColorScheme::get_error_background() { return current("error_background"); }
Rgba ColorScheme::get_normal_background() { return current("normal_background"); }
Rgba ColorScheme::get_happy() { return current("happy"); }
Rgba ColorScheme::get_primary() { return current("primary"); }
Rgba ColorScheme::get_dark_primary() { return current("dark_primary"); }
Rgba ColorScheme::get_light_primary() { return current("light_primary"); }
Rgba ColorScheme::get_accent() { return current("accent"); }
Rgba ColorScheme::get_dark_accent() { return current("dark_accent"); }
Rgba ColorScheme::get_medium_accent() { return current("medium_accent"); }
Rgba ColorScheme::get_dark_primary_text() { return current("dark_primary_text"); }
Rgba ColorScheme::get_light_primary_text() { return current("light_primary_text"); }
Rgba ColorScheme::get_disabled_primary_text() { return current("disabled_primary_text"); }
Rgba ColorScheme::get_secondary_text() { return current("secondary_text"); }
Rgba ColorScheme::get_divider() { return current("divider"); }
Rgba ColorScheme::get_dark_background() { return current("dark_background"); }
Rgba ColorScheme::get_medium_background() { return current("medium_background"); }
Rgba ColorScheme::get_dark_background_translucent() { return current("dark_background_translucent"); }
// The word order of this getter differs from its key, so the key cannot be derived from the method
// name.
Rgba ColorScheme::get_widget_translucent_background() { return current("widget_background_translucent"); }
Rgba ColorScheme::get_background() { return current("background"); }
Rgba ColorScheme::get_shadow() { return current("shadow"); }

QStringList ColorScheme::keys()
{
    // Built from the table because a QHash has no defined order.
    QStringList k;
    for (const Entry &e : table())
        k.append(QString::fromLatin1(e.key));
    return k;
}

Rgba ColorScheme::get_by_key(const QString &key)
{
    // Testing first gives an unknown name its own warning instead of one about invalid hex text.
    if (!palette().contains(key)) {
        log_warning("ColorScheme: Unknown colour name {}", key);
        return Rgba{0.0, 0.0, 0.0, 1.0};
    }
    return get_color_from_hex(palette().value(key));
}

QString ColorScheme::hex_by_key(const QString &key)
{
    // An unknown key gives a null text and logs nothing, unlike get_by_key().
    return palette().value(key);
}

void ColorScheme::restore_defaults()
{
    // Loading writes only table keys, so this loop covers every entry a file can have changed.
    for (const Entry &e : table())
        palette()[QString::fromLatin1(e.key)] = *e.default_hex;
}

} // namespace brimla
