/*
 * Builds the fixed colour set of the theme on the first request and hands out that same set from
 * then on.
 */
#include "uix/theme/theme.h"

#include "core/platform/color_util.h"

namespace brimla {

namespace {

QColor hex(const char* text) { return QColor::fromString(QLatin1String(text)); }


Theme::Colors make_colors()
{
    Theme::Colors c;
    // Material palettes: BlueGrey 500 / 200 / 700 and Red 500 / 700.
    c.primary_color = hex("#607D8B");
    c.primary_light = hex("#B0BEC5");
    c.primary_dark = hex("#455A64");
    c.accent_color = hex("#F44336");
    c.accent_dark = hex("#D32F2F");
    // Material dark backgrounds and foregrounds.
    c.bg_light = hex("#424242");
    c.bg_normal = hex("#303030");
    c.bg_dark = hex("#212121");
    c.icon_color = QColor::fromRgbF(1, 1, 1, 1);
    // White at 87 percent opacity, so the background shows through a little: over #303030 a
    // channel comes to about 0.87 * 255 + 0.13 * 48 = 228.
    c.text_color = QColor::fromRgbF(1, 1, 1, 0.87f);
    // The application's own colours.
    c.default_accent_color = hex("#6c2828");
    c.default_background_color = hex("#151515");
    c.default_foreground_color = hex("#dedede");
    c.secondary_foreground_color = hex("#b3b3b3");
    c.default_items_bg_color = hex("#282828");
    // Computed from the item background, which must therefore be assigned first.
    c.default_items_bg_hover_color = to_qcolor(adjust_brightness(from_qcolor(c.default_items_bg_color), 30));
    c.default_items_icon_color = hex("#606060");
    return c;
}

} // namespace

Theme::Theme(QObject* parent) : QObject(parent) {}

const Theme::Colors& Theme::colors()
{
    // A function-local static is built once, even when several threads ask first at the same time.
    static const Colors colors = make_colors();
    return colors;
}

} // namespace brimla
