/*
 * Sizing requests from QML are packed into sizes and rectangles and handed to the plain functions
 * of dialog_geometry.h. Calls that deal only in sizes, scales or indices pass straight through.
 * Calls that place something flip the y axis on the way, and a rectangle must be flipped with the
 * height of the box it lies in: the window for drop-downs, the label for separator lines, the
 * panel itself for corner menus. No sizes are kept between calls, so the caller passes the current
 * ones each time.
 */
#include "uix/popup/dialog_sizing.h"

#include "uix/popup/dialog_geometry.h"
#include "uix/geometry/geometry.h"

#include "core/platform/color_util.h"
#include "core/theme/color_scheme.h"
#include "core/platform/platform.h"

#include <algorithm>

namespace brimla::uix {

namespace {
std::optional<qreal> hint(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // A value that does not convert, such as the text "wide", counts as no hint, while 0 converts
    // and stays a hint of zero.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<qreal>(d) : std::nullopt;
}

// A placement as the menu sets it: in item coordinates of a window window_h tall.
QVariantMap placement(const geometry::DropdownPlacement& p, double window_h)
{
    // The y handed out is the menu's top edge measured downward: in a window 600 tall, a bottom
    // edge at 100 and a height of 200 give y = 300.
    const QRectF r = brimla::geometry::to_item_rect(p.rect, window_h);
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()},
            {QStringLiteral("scroll_bars"), p.scroll_bars}};
}
}  // namespace

bool DialogSizing::is_small_form_factor() const
{
    return brimla::is_small_form_factor();
}

bool DialogSizing::is_mobile_platform() const
{
    return brimla::is_mobile_platform();
}

QColor DialogSizing::brighten(const QColor& color, double percentage) const
{
    QColor out = brimla::to_qcolor(brimla::adjust_brightness(brimla::from_qcolor(color), percentage));
    // Set last, so that the input's alpha holds whatever the brightness step made of it.
    out.setAlphaF(color.alphaF());
    return out;
}

QSizeF DialogSizing::fit(double requested_w, double requested_h, double parent_w, double parent_h, double border,
                         const QVariant& hint_w, const QVariant& hint_h) const
{
    return geometry::fit_dialog_size({requested_w, requested_h}, {parent_w, parent_h}, border, hint(hint_w),
                                     hint(hint_h));
}

QSizeF DialogSizing::editor_popup_size(double w, double h, double window_w, double window_h,
                                       bool small_form_factor) const
{
    return geometry::editor_popup_size({w, h}, {window_w, window_h}, small_form_factor);
}

QSizeF DialogSizing::number_editor_popup_size(double window_w, double window_h, double dp) const
{
    return geometry::number_editor_popup_size({window_w, window_h}, dp);
}

QVariantMap DialogSizing::dropdown_open(const QString& position, const QRectF& caller_rect, double window_w,
                                        double window_h, double width, double rows_height, double max_height,
                                        double border_margin, const QString& hor_growth, double forced_height,
                                        double header_height, double dp) const
{
    const QRectF caller = brimla::geometry::from_item_rect(caller_rect, window_h);
    geometry::DropdownPlacement place;
    // Stays false for every position but "auto", even for "top".
    bool upward = false;
    if (position == QLatin1String("auto")) {
        const geometry::DropdownKit kit =
            geometry::dropdown_kit(caller, {window_w, window_h}, width, rows_height, max_height, border_margin,
                                   hor_growth == QLatin1String("left"), forced_height, dp);
        upward = kit.upward;
        place = geometry::dropdown_auto(kit, forced_height, rows_height, header_height, dp);
    } else {
        // The fixed positions do not go through dropdown_kit, so the height is cut here. A
        // max_height of 0 or less means no limit: rows of 900 in a window 600 tall with a margin
        // of 16 give 568. The uncut rows_height is passed along as well.
        qreal kit_height = max_height > 0 ? std::min(rows_height, max_height) : rows_height;
        kit_height = std::min<qreal>(kit_height, window_h - 2 * border_margin);
        place = geometry::dropdown_fixed(position, caller.center(), caller, width, kit_height, rows_height, dp);
    }
    QVariantMap out = placement(place, window_h);
    out.insert(QStringLiteral("upward"), upward);
    return out;
}

QRectF DialogSizing::dropdown_resized(const QRectF& item_rect, double new_height, double window_h) const
{
    // Upward, keeping the top edge means moving the bottom one, hence the flip both ways. In a
    // window 600 tall, an item at y 100 and 200 high has its bottom at 300; resized to 150 the
    // bottom goes to 350, and y comes back as 100.
    const QRectF upward = brimla::geometry::from_item_rect(item_rect, window_h);
    return brimla::geometry::to_item_rect(geometry::dropdown_resized(upward, new_height), window_h);
}

QPointF DialogSizing::corner_menu_position(double progress, double popup_width, double popup_height) const
{
    // Progress scales the offset linearly and is not clamped. A 200 x 300 panel at 0.5 is shifted
    // by (100, 150) upward, which becomes (100, -150) in the box.
    const QPointF offset = geometry::corner_menu_hidden_offset(popup_width, popup_height) * progress;
    const QRectF panel(offset, QSizeF(popup_width, popup_height));
    return brimla::geometry::to_item_rect(panel, popup_height).topLeft();
}

double DialogSizing::shrink_scale(double drawn_width, double target_width) const
{
    return geometry::shrink_scale(drawn_width, target_width);
}

int DialogSizing::tab_insert_position(int tab_count, int index_from_end) const
{
    return geometry::tab_insert_position(tab_count, index_from_end);
}

QRectF DialogSizing::left_section_line(double text_width, double parent_width, double height, double thickness,
                                       double pad_top, double pad_bottom, double dp) const
{
    return brimla::geometry::to_item_rect(
        geometry::left_section_line(text_width, parent_width, height, thickness, pad_top, pad_bottom, dp), height);
}

QVariantList DialogSizing::central_section_lines(double width, double text_width, double height, double thickness,
                                                 double pad_top, double pad_bottom, double dp) const
{
    const auto lines = geometry::central_section_lines(width, text_width, height, thickness, pad_top, pad_bottom, dp);
    // The list keeps the pair's order.
    return {brimla::geometry::to_item_rect(lines.first, height), brimla::geometry::to_item_rect(lines.second, height)};
}

}  // namespace brimla::uix
