#include "uix/popup/dialog_sizing.h"

#include "uix/popup/dialog_geometry.h"

#include "core/platform/color_util.h"
#include "core/theme/color_scheme.h"
#include "core/platform/platform.h"

namespace brimla::uix {

namespace {
std::optional<qreal> hint(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<qreal>(d) : std::nullopt;
}

QVariantMap placement(const geometry::DropdownPlacement& p)
{
    return {{QStringLiteral("x"), p.rect.x()},
            {QStringLiteral("y"), p.rect.y()},
            {QStringLiteral("width"), p.rect.width()},
            {QStringLiteral("height"), p.rect.height()},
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

QVariantMap DialogSizing::dropdown_auto(double start_x, double start_y, double kit_x, double kit_width,
                                        double kit_height, double forced_height, double rows_height,
                                        double header_height, double dp) const
{
    return placement(geometry::dropdown_auto({start_x, start_y}, kit_x, kit_width, kit_height, forced_height,
                                             rows_height, header_height, dp));
}

QVariantMap DialogSizing::dropdown_fixed(const QString& position, double start_x, double start_y,
                                         const QRectF& caller, double kit_width, double kit_height,
                                         double rows_height, double dp) const
{
    return placement(
        geometry::dropdown_fixed(position, {start_x, start_y}, caller, kit_width, kit_height, rows_height, dp));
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
    return geometry::left_section_line(text_width, parent_width, height, thickness, pad_top, pad_bottom, dp);
}

QVariantList DialogSizing::central_section_lines(double width, double text_width, double height, double thickness,
                                                 double pad_top, double pad_bottom, double dp) const
{
    const auto lines = geometry::central_section_lines(width, text_width, height, thickness, pad_top, pad_bottom, dp);
    return {lines.first, lines.second};
}

}  // namespace brimla::uix
