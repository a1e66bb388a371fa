#pragma once

#include "gauge/base/base_gauge.h"
#include "gauge_kinds/chart/chart_marker.h"
#include "gauge_kinds/chart/marker_value_view.h"
#include "gauge_kinds/chart/x_index_map.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace brimla {

// The chart marker the chart gauges share: the pointer or a finger puts a marker on the chart
// (`marker_pct`, a fraction of the width the x values are drawn over), the gauge reports the
// sample under the marker of every lap through its data_index_callback, the value table
// (`marker_view`, declared by the kind's QML face) floats beside the marker, and the marker
// follows moves from elsewhere (update_data_index). The wheel (not on phones and tablets) and a
// two-finger pinch zoom the visible range around the marker; kinds may pan.
//
// Input: hovering moves the marker (not while two fingers are down); one finger moves it, two
// pinch (after `zoom_delay_threshold()` two-finger moves since the last touch up), three pan
// where the kind pans; a drag with the left mouse button pans where the kind pans and moves
// the marker otherwise. destroy_gauge ends the listening.
class ChartGaugeBase : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double marker_pct READ marker_pct WRITE set_marker_pct NOTIFY marker_pct_changed)
    Q_PROPERTY(brimla::LineChartMarkerValueViewBase *marker_view READ marker_view WRITE set_marker_view NOTIFY
                   marker_view_changed)

public:
    static constexpr double ZOOM_SCALING = 0.01;

    explicit ChartGaugeBase(QQuickItem *parent = nullptr);
    ~ChartGaugeBase() override;

    void destroy_gauge() override;

    double marker_pct() const { return m_marker_pct; }
    void set_marker_pct(double pct);
    LineChartMarkerValueViewBase *marker_view() const { return m_marker_view; }
    void set_marker_view(LineChartMarkerValueViewBase *view);

    // The visible range (`current_offset`, `current_x`) and the largest x of the data.
    chart::Range visible_range() const { return m_range; }
    double max_x() const { return m_max_x; }
    bool got_mouse() const { return m_got_mouse; }
    bool listening() const { return m_listening; }
    // The marker's x value: current_offset + marker_pct × (current_x − current_offset).
    double marker_x_value() const;
    // MARKER_POS_OFFSET: the value table floats this far above a finger (phones and tablets).
    static double marker_pos_offset();

    // The marker events of the last dispatch (one per lap, in lap order).
    QList<MarkerEvent> marker_events() const;

    // The pointer at `pos` (the gauge's item coordinates): the marker is set there, the table
    // placed beside it and the laps' samples reported. What hovering and a finger do.
    void move_marker_by_user(const QPointF &pos);

signals:
    void marker_pct_changed();
    void marker_view_changed();

protected:
    // --- for the kinds ---
    // The horizontal span the x values are drawn over, in the gauge's item coordinates
    // (left, width): the whole gauge by default, a chart's plot area.
    virtual std::pair<double, double> marker_span() const { return {0.0, width()}; }
    // The marker's x changed (marker_pct or the range moved it): draw the line, write the read-out.
    virtual void show_marker_x(double x) { Q_UNUSED(x); }
    // The visible range changed: the kind's chart follows.
    virtual void apply_range(const chart::Range &range) { Q_UNUSED(range); }
    virtual bool wheel_zooms() const;
    virtual double touch_zoom_scaling() const { return 1e-07; }
    virtual int zoom_delay_threshold() const { return 5; }
    virtual bool pans() const { return false; }

    // Sets the visible range and the largest x (both edges to the data: what every change of the
    // data does, ending a zoom or a pan).
    void set_visible_range(const chart::Range &range, double max_x);
    // The lookups of the dispatch: one per lap, keyed by the record that owns the map.
    void clear_marker_lookups();
    void add_marker_lookup(const std::shared_ptr<const void> &key, const std::shared_ptr<const XIndexMap> &map,
                           const SourceRef &source);
    // Moves the marker to x of a lap's sample from elsewhere: the marker at x's place in the
    // visible range, the table beside it (keeping its height) showing the lap's rows at `index`
    // (GaugeIndexError past the rows' values, for the host to swallow).
    void show_marker_from_elsewhere(const SourceRef &source, int index, double x);
    // The read-out of the option bar (the kind makes it), whose "text" show_marker_x may set.
    void set_readout(QQuickItem *readout) { m_readout = readout; }
    QQuickItem *readout() const { return m_readout; }
    void set_readout_text(const QString &text);

    // --- input ---
    void hoverMoveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    struct Lookup
    {
        std::shared_ptr<const void> key;
        std::shared_ptr<const XIndexMap> map;
        MarkerEvent event;
    };
    void on_marker_pct();
    void place_table(double x, std::optional<double> y);
    // Puts the table where its last placement asked: beside the marker's x, its bottom at the
    // same height (a table that grows keeps its side of the marker and its bottom).
    void keep_table_placed();
    void dispatch_marker();
    void pan_to(double x);
    void pinch(const QPointF &a, const QPointF &b);
    void end_touches();
    // Upward y of an item position.
    double upward(double item_y) const { return height() - item_y; }

    double m_marker_pct = 0;
    QPointer<LineChartMarkerValueViewBase> m_marker_view;
    QPointer<QQuickItem> m_readout;
    chart::Range m_range;
    double m_max_x = 0;
    bool m_got_mouse = false;
    bool m_listening = true;
    bool m_mouse_drag = false;
    std::vector<Lookup> m_lookups;
    // The table's last placement: the marker's x and the table's bottom (upward); it starts at
    // the bottom left.
    double m_table_x = 0;
    double m_table_bottom = chart::TABLE_MARGIN;

    // Touches held, in order of arrival (id, position).
    QList<std::pair<int, QPointF>> m_touches;
    double m_initial_touch_distance = 0;
    chart::Range m_touch_range;
    int m_zoom_delay = 0;
    std::optional<double> m_last_pan_x;
};

} // namespace brimla
