#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brimla {

// A colour in memory: four components r, g, b, a from 0 to 1. Every colour this
// module answers has exactly four components.
using Rgba = QList<double>;

// Reads a hex colour text: six digits RRGGBB or eight RRGGBBAA, any number of
// leading "#" ignored, upper and lower case alike. Anything else answers nothing.
std::optional<Rgba> parse_hex_color(const QString &hex);

// The conversion the palette getters use. A text that is not a valid hex colour
// is logged and answers opaque black; `ok` (when given) tells which case it was.
Rgba get_color_from_hex(const QString &hex, bool *ok = nullptr);

// Four floats as a QColor, and back (helpers for drawing code and widget rules).
QColor to_qcolor(const Rgba &rgba);
Rgba from_qcolor(const QColor &color);

// The application's named palette of 22 colours: one process-wide table of hex
// texts with built-in defaults, optionally replaced once at start from
// "resource/theme/color_scheme.json". Each getter converts the current text.
class ColorScheme
{
public:
    static inline const QString ALERT = QStringLiteral("FFCC00");
    static inline const QString ERROR = QStringLiteral("E00000");
    static inline const QString ERROR_BACKGROUND = QStringLiteral("FF7F7F");
    static inline const QString NORMAL_BACKGROUND = QStringLiteral("FFFFFF");
    static inline const QString HAPPY = QStringLiteral("00E000");
    static inline const QString PRIMARY = QStringLiteral("F44336");
    static inline const QString DARK_PRIMARY = QStringLiteral("D32F2F");
    static inline const QString LIGHT_PRIMARY = QStringLiteral("FFCDD2");
    static inline const QString ACCENT = QStringLiteral("00BCD4");
    static inline const QString DARK_ACCENT = QStringLiteral("001e23");
    static inline const QString MEDIUM_ACCENT = QStringLiteral("006775");
    static inline const QString DARK_PRIMARY_TEXT = QStringLiteral("313131");
    static inline const QString LIGHT_PRIMARY_TEXT = QStringLiteral("FFFFFF");
    static inline const QString DISABLED_PRIMARY_TEXT = QStringLiteral("202020");
    static inline const QString SECONDARY_TEXT = QStringLiteral("727272");
    static inline const QString DIVIDER = QStringLiteral("B6B6B6");
    static inline const QString DARK_BACKGROUND = QStringLiteral("202020");
    static inline const QString MEDIUM_BACKGROUND = QStringLiteral("303030");
    static inline const QString DARK_BACKGROUND_TRANSLUCENT = QStringLiteral("1A1A1A7F");
    static inline const QString WIDGET_BACKGROUND_TRANSLUCENT = QStringLiteral("0D0D0D7F");
    static inline const QString BACKGROUND = QStringLiteral("000000");
    static inline const QString SHADOW = QStringLiteral("FFFFFF0D");

    ColorScheme() = delete;

    // Replaces every colour whose key the file holds with a valid hex text; the
    // others keep their current values. Called once by the application object.
    static void init_from_config(const QString &path);

    static Rgba get_alert();
    static Rgba get_error();
    static Rgba get_error_background();
    static Rgba get_normal_background();
    static Rgba get_happy();
    static Rgba get_primary();
    static Rgba get_dark_primary();
    static Rgba get_light_primary();
    static Rgba get_accent();
    static Rgba get_dark_accent();
    static Rgba get_medium_accent();
    static Rgba get_dark_primary_text();
    static Rgba get_light_primary_text();
    static Rgba get_disabled_primary_text();
    static Rgba get_secondary_text();
    static Rgba get_divider();
    static Rgba get_dark_background();
    static Rgba get_medium_background();
    static Rgba get_dark_background_translucent();
    static Rgba get_widget_translucent_background();
    static Rgba get_background();
    static Rgba get_shadow();

    // The 22 file keys in table order, and a colour by its file key (opaque black
    // for an unknown key), so widget rules can reach the palette by name.
    static QStringList keys();
    static Rgba get_by_key(const QString &key);
    static QString hex_by_key(const QString &key);

    // Puts the built-in defaults back (the palette is process-wide; tests use it).
    static void restore_defaults();
};

} // namespace brimla
