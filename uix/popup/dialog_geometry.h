#pragma once
// Sizing arithmetic of the modal dialog, its builders, the drop-down menu and the corner menus.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace brimla::uix::geometry {

// Fits a requested size into a parent, keeping border on every side: a dialog too wide
// becomes taller, one too tall becomes wider, each as far as the parent allows.
QSizeF fit_dialog_size(QSizeF requested, QSizeF parent, qreal border);

// As above, but an axis with a size hint takes that fraction of the parent instead.
QSizeF fit_dialog_size(QSizeF requested, QSizeF parent, qreal border, std::optional<qreal> hint_w,
                       std::optional<qreal> hint_h);

// editor_popup: on small form factors each side is cut to the window's.
QSizeF editor_popup_size(QSizeF size, QSizeF window, bool small_form_factor);
// number_editor_popup: the smaller of 300 x 200 and the window, per axis.
QSizeF number_editor_popup_size(QSizeF window, qreal dp);

// Everything below that places or draws works in the Parts' coordinates: origin at the bottom
// left of the window (or of the label), y growing upward. QML reaches it through DialogSizing,
// which converts with geometry::to_item_rect / to_item_point and nowhere else.

// Drop-down menu placement.
struct DropdownPlacement
{
    QRectF rect;          // animation target (x, bottom edge, width, height)
    bool scroll_bars;     // rows do not fit: 10 dp bars, scrolling by bars and content
};
// The kit's own choice for the "auto" position: the menu hangs below its caller, or stands above
// it when there is more room above; its height is the rows', cut to max_height (when above 0) and
// to the room on that side (less border_margin and the 10 dp the menu adds). A forced height
// always hangs the menu below its caller.
struct DropdownKit
{
    QPointF start;   // the opening point: the caller's bottom left, or its top left when upward
    qreal x;         // the menu's left edge, kept border_margin inside the window
    qreal width;
    qreal height;
    bool upward;
};
DropdownKit dropdown_kit(QRectF caller, QSizeF window, qreal width, qreal rows_height, qreal max_height,
                         qreal border_margin, bool grow_left, qreal forced_height, qreal dp);
// position "auto": max(forced, kit) + 10 dp tall; below its caller the top edge stays at the
// opening point, above it the bottom edge does. header_height lowers the menu by a header row.
DropdownPlacement dropdown_auto(const DropdownKit& kit, qreal forced_height, qreal rows_height, qreal header_height,
                                qreal dp);
// positions "center", "bottom", "top": centred horizontally on start; vertically centred on it,
// below the caller's bottom or above its top. forced_height is ignored.
DropdownPlacement dropdown_fixed(const QString& position, QPointF start, QRectF caller, qreal kit_width,
                                 qreal kit_height, qreal rows_height, qreal dp);
// forced_height changed while open: new height, top edge kept.
QRectF dropdown_resized(QRectF current, qreal new_height);

// Corner menus: the panel's offset from its resting place at the start of the slide-in
// (and the end of the slide-out): up and to the right, by its own size.
QPointF corner_menu_hidden_offset(qreal popup_width, qreal popup_height);
// Height of a corner menu: base plus the items' heights.
qreal corner_menu_height(qreal base, const QList<qreal>& item_heights);

// Separator lines of a label `height` tall: the text's vertical centre corrected by half the
// difference of the paddings, less half the line, rounded down.
QRectF left_section_line(qreal text_width, qreal parent_width, qreal height, qreal thickness, qreal pad_top,
                         qreal pad_bottom, qreal dp);
QPair<QRectF, QRectF> central_section_lines(qreal width, qreal text_width, qreal height, qreal thickness,
                                            qreal pad_top, qreal pad_bottom, qreal dp);

// Scale of a shrinking label: 1 when the drawing fits target, else target / drawing width.
qreal shrink_scale(qreal drawn_width, qreal target_width);

// Tab bar insertion: index counted from the end of the bar (0 appends, 1 goes before the last).
int tab_insert_position(int tab_count, int index_from_end);

}  // namespace brimla::uix::geometry
