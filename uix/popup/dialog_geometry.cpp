/*
 * Computes sizes and positions for dialogs, dropdowns, section lines, scaled labels and tabs from
 * plain numbers, without touching an item. Dropdown rectangles use a y axis that points up, so y()
 * is the bottom edge and y() + height() the top. An automatic dropdown takes two steps:
 * dropdown_kit picks the side and the size, then dropdown_auto turns that into a rectangle.
 * Lengths multiplied by dp scale with the display, so the other arguments must already be in the
 * same pixels.
 */
#include "uix/popup/dialog_geometry.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>

namespace brimla::uix::geometry {

// What is cut from one side is added to the other, as far as the parent allows. In a 400 x 600
// parent with border 20 the room is 360 x 560: 500 x 200 becomes 360 x 340, and 200 x 600 becomes
// 240 x 560.
QSizeF fit_dialog_size(QSizeF requested, QSizeF parent, qreal border)
{
    const qreal rw = requested.width();
    const qreal rh = requested.height();
    const qreal aw = parent.width() - 2 * border;
    const qreal ah = parent.height() - 2 * border;
    if (rw > aw)
        return {aw, std::min(rh + (rw - aw), ah)};
    const qreal overflow = std::max<qreal>(0, rh - ah);
    return {std::min(rw + overflow, aw), std::min(rh, ah)};
}

// A hint is a fraction of the full parent, border included, and replaces the fitted side: 0.8 of
// 400 gives 320.
QSizeF fit_dialog_size(QSizeF requested, QSizeF parent, qreal border, std::optional<qreal> hint_w,
                       std::optional<qreal> hint_h)
{
    QSizeF fitted = fit_dialog_size(requested, parent, border);
    if (hint_w)
        fitted.setWidth(*hint_w * parent.width());
    if (hint_h)
        fitted.setHeight(*hint_h * parent.height());
    return fitted;
}

QSizeF editor_popup_size(QSizeF size, QSizeF window, bool small_form_factor)
{
    // Outside the small form factor the size is kept even if it exceeds the window.
    if (!small_form_factor)
        return size;
    return {std::min(size.width(), window.width()), std::min(size.height(), window.height())};
}

QSizeF number_editor_popup_size(QSizeF window, qreal dp)
{
    return {std::min(300 * dp, window.width()), std::min(200 * dp, window.height())};
}

DropdownKit dropdown_kit(QRectF caller, QSizeF window, qreal width, qreal rows_height, qreal max_height,
                         qreal border_margin, bool grow_left, qreal forced_height, qreal dp)
{
    const qreal caller_bottom = caller.y();
    const qreal caller_top = caller.y() + caller.height();
    const qreal room_below = std::max<qreal>(0, caller_bottom - border_margin - 10 * dp);
    const qreal room_above = std::max<qreal>(0, window.height() - caller_top - border_margin - 10 * dp);
    // A forced height makes the menu open downward, and so does equal room. In a 600 high window,
    // a caller at y 100 and 40 high with margin 10 and dp 1 has 80 below and 440 above, so it
    // opens upward.
    const bool upward = forced_height == 0 && room_above > room_below;
    qreal height = rows_height;
    // A max_height of 0 or less means no cap.
    if (max_height > 0)
        height = std::min(height, max_height);
    height = std::min(height, upward ? room_above : room_below);
    qreal x = grow_left ? caller.x() + caller.width() - width : caller.x();
    // The left margin is applied last and wins when the menu is wider than the window allows.
    x = std::max(border_margin, std::min(x, window.width() - width - border_margin));
    return {QPointF(caller.x(), upward ? caller_top : caller_bottom), x, width, height, upward};
}

DropdownPlacement dropdown_auto(const DropdownKit& kit, qreal forced_height, qreal rows_height, qreal header_height,
                                qreal dp)
{
    // A forced height can only enlarge the menu, never shrink it below kit.height.
    const qreal target = std::max(forced_height, kit.height);
    const qreal height = target + 10 * dp;
    // Upward, start is the menu's bottom edge; downward, it is the top edge, so the height is
    // subtracted.
    const qreal bottom = kit.upward ? kit.start.y() : kit.start.y() - height;
    return {QRectF(kit.x, bottom - header_height, kit.width, height), rows_height > target + 10 * dp};
}

DropdownPlacement dropdown_fixed(const QString& position, QPointF start, QRectF caller, qreal kit_width,
                                 qreal kit_height, qreal rows_height, qreal dp)
{
    const qreal x = start.x() - kit_width / 2;
    // Centred on start unless position is "bottom" or "top", which replace y alone; x stays
    // centred.
    qreal y = start.y() - kit_height / 2;
    if (position == QLatin1String("bottom"))
        y = caller.y() - kit_height;
    else if (position == QLatin1String("top"))
        y = caller.y() + caller.height();
    return {QRectF(x, y, kit_width, kit_height), rows_height > kit_height + 10 * dp};
}

// The top edge stays put and the bottom moves: y 100 and height 50 resized to 80 gives y 70.
QRectF dropdown_resized(QRectF current, qreal new_height)
{
    const qreal top = current.y() + current.height();
    return QRectF(current.x(), top - new_height, current.width(), new_height);
}

QPointF corner_menu_hidden_offset(qreal popup_width, qreal popup_height)
{
    return {popup_width, popup_height};
}

qreal corner_menu_height(qreal base, const QList<qreal>& item_heights)
{
    qreal h = base;
    for (qreal v : item_heights)
        h += v;
    return h;
}

namespace {
qreal corrected_centre(qreal height, qreal thickness, qreal pad_top, qreal pad_bottom)
{
    // Half the padding difference shifts the line, and floor puts it on a whole pixel: height 48,
    // thickness 1 and pads 8 and 0 give 19.5, so 19.
    return std::floor(height / 2 - thickness / 2 - (pad_top - pad_bottom) / 2);
}
}  // namespace

QRectF left_section_line(qreal text_width, qreal parent_width, qreal height, qreal thickness, qreal pad_top,
                         qreal pad_bottom, qreal dp)
{
    // The 30 dp are a 10 dp gap after the text and 20 dp left free at the end. Text of 100 in 300
    // at dp 1 gives a line from 110 to 280.
    const qreal length = std::max<qreal>(0, parent_width - text_width - 30 * dp);
    return QRectF(text_width + 10 * dp, corrected_centre(height, thickness, pad_top, pad_bottom), length, thickness);
}

QPair<QRectF, QRectF> central_section_lines(qreal width, qreal text_width, qreal height, qreal thickness,
                                            qreal pad_top, qreal pad_bottom, qreal dp)
{
    // Width 300 and text 100 at dp 1 give lines from 0 to 90 and from 210 to 300, 10 clear of the
    // text on both sides.
    const qreal length = std::max<qreal>(0, (width - text_width) / 2 - 10 * dp);
    const qreal y = corrected_centre(height, thickness, pad_top, pad_bottom);
    const qreal second_x = (width + text_width) / 2 + 10 * dp;
    return {QRectF(0, y, length, thickness), QRectF(second_x, y, length, thickness)};
}

qreal shrink_scale(qreal drawn_width, qreal target_width)
{
    // Empty text has width 0, which must not become the divisor below.
    if (drawn_width <= 0)
        drawn_width = 1;
    if (drawn_width < target_width)
        return 1;
    const qreal s = target_width / drawn_width;
    // A target of zero or less would hide or mirror the drawing, so it counts as no scaling.
    // Otherwise 200 drawn into 150 gives 0.75.
    return s <= 0 ? 1 : s;
}

int tab_insert_position(int tab_count, int index_from_end)
{
    // With 5 tabs, 0 appends at 5, 2 gives 3, and 9 is held at 0. tab_count must not be negative,
    // as std::clamp needs its low limit below or equal to the high one.
    return std::clamp(tab_count - index_from_end, 0, tab_count);
}

}  // namespace brimla::uix::geometry
