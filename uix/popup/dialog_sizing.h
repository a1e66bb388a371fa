#pragma once
// The sizing arithmetic, reachable from QML as the singleton DialogSizing. The maths of
// dialog_geometry.h is upward (origin bottom left); everything here takes and answers Qt item
// coordinates, converted once on the way in and out.
#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class DialogSizing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool is_small_form_factor READ is_small_form_factor CONSTANT)
    Q_PROPERTY(bool is_mobile_platform READ is_mobile_platform CONSTANT)

public:
    explicit DialogSizing(QObject* parent = nullptr) : QObject(parent) {}

    bool is_small_form_factor() const;
    bool is_mobile_platform() const;
    // A colour brightened by a percentage (alpha kept).
    Q_INVOKABLE QColor brighten(const QColor& color, double percentage) const;

    // hint_w / hint_h: a fraction of the parent, or undefined/null for none.
    Q_INVOKABLE QSizeF fit(double requested_w, double requested_h, double parent_w, double parent_h, double border,
                           const QVariant& hint_w, const QVariant& hint_h) const;
    Q_INVOKABLE QSizeF editor_popup_size(double w, double h, double window_w, double window_h,
                                         bool small_form_factor) const;
    Q_INVOKABLE QSizeF number_editor_popup_size(double window_w, double window_h, double dp) const;
    // The drop-down menu's opening target for a caller at caller_rect (item coordinates of the
    // window): x, y, width, height (item coordinates), scroll_bars, upward.
    Q_INVOKABLE QVariantMap dropdown_open(const QString& position, const QRectF& caller_rect, double window_w,
                                          double window_h, double width, double rows_height, double max_height,
                                          double border_margin, const QString& hor_growth, double forced_height,
                                          double header_height, double dp) const;
    // The open menu at item_rect resized to new_height with its top edge kept (item coordinates).
    Q_INVOKABLE QRectF dropdown_resized(const QRectF& item_rect, double new_height, double window_h) const;
    // A corner menu's panel position in its clipping box, `progress` from 0 (resting) to 1 (hidden
    // beyond the top right corner).
    Q_INVOKABLE QPointF corner_menu_position(double progress, double popup_width, double popup_height) const;
    Q_INVOKABLE double shrink_scale(double drawn_width, double target_width) const;
    Q_INVOKABLE int tab_insert_position(int tab_count, int index_from_end) const;
    Q_INVOKABLE QRectF left_section_line(double text_width, double parent_width, double height, double thickness,
                                         double pad_top, double pad_bottom, double dp) const;
    Q_INVOKABLE QVariantList central_section_lines(double width, double text_width, double height, double thickness,
                                                   double pad_top, double pad_bottom, double dp) const;
};

}  // namespace brimla::uix
