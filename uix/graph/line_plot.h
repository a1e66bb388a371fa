#pragma once

#include "core/data/sample_buffer.h"
#include "uix/graph/graph_geometry.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace brimla {

// What the graph last told a plot: the axes, the visible ranges and the plot area as (left,
// bottom, right, top) in the graph's upward coordinates; `height` is the graph's height.
struct PlotParams
{
    bool xlog = false;
    double xmin = 0;
    double xmax = 100;
    bool ylog = false;
    double ymin = 0;
    double ymax = 100;
    graph::PlotArea size;
    double height = 0;
    bool operator==(const PlotParams &) const = default;
};

// The base of the plots a Graph draws: the data as (x, y) points in graph units, x ascending,
// a colour and an optional y range of its own. Setting the points or the parameters schedules
// a redraw of the plot for the graph's next frame, so several changes in one frame draw once.
// A plot is on at most one graph at a time; off a graph it draws nothing.
class Plot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Plot is the base of the plot kinds")
    Q_PROPERTY(QList<QPointF> points READ points_list WRITE set_points_list NOTIFY points_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    // A number, or nothing (null): the graph's own bound.
    Q_PROPERTY(QVariant ymin READ ymin_variant WRITE set_ymin_variant NOTIFY ymin_changed)
    Q_PROPERTY(QVariant ymax READ ymax_variant WRITE set_ymax_variant NOTIFY ymax_changed)

public:
    explicit Plot(QObject *parent = nullptr);

    // --- the data ---
    const SampleBuffer<QPointF> &points() const { return m_points; }
    void set_points(std::vector<QPointF> points);
    // Live growth: points appended at the end, the oldest dropped from the front. The running
    // number of the first point grows with each dropped one (first_index).
    void append_points(const std::vector<QPointF> &points);
    void drop_front(std::size_t count);
    void clear_points() { set_points({}); }
    std::ptrdiff_t first_index() const { return m_first_index; }

    QList<QPointF> points_list() const;
    void set_points_list(const QList<QPointF> &points);

    QColor color() const { return m_color; }
    void set_color(const QColor &color);
    std::optional<double> ymin() const { return m_ymin; }
    std::optional<double> ymax() const { return m_ymax; }
    void set_ymin(std::optional<double> value);
    void set_ymax(std::optional<double> value);
    QVariant ymin_variant() const;
    QVariant ymax_variant() const;
    void set_ymin_variant(const QVariant &value);
    void set_ymax_variant(const QVariant &value);

    // --- what the graph calls ---
    // Stores the parameters; a change schedules a redraw.
    void update(const PlotParams &params);
    const PlotParams &params() const { return m_params; }
    // Redraws now: fires clear_plot, then brings the drawing up to date.
    void draw();
    bool draw_pending() const { return m_draw_pending; }
    // The drawn points of the visible window, in the graph's upward coordinates, as runs broken
    // at missing points.
    std::vector<graph::Run> iterate_points() const;
    // The window of the points that is drawn (indexes into points()).
    graph::Window window() const;

signals:
    // The event `on_clear_plot`: the plot redraws.
    void clear_plot();
    void points_changed();
    void color_changed();
    void ymin_changed();
    void ymax_changed();
    // For the graph: the plot wants to be drawn on the next frame.
    void draw_requested();

protected:
    // The mapping of data onto the graph's upward coordinates: x' = ax * X + bx, y' = ay * Y + by,
    // where X and Y are the values, or their base-10 logarithms on a logarithmic axis.
    struct Mapping
    {
        double ax = 1, bx = 0, ay = 1, by = 0;
        bool xlog = false, ylog = false;
        QPointF map(const QPointF &point) const;
    };
    Mapping mapping() const;
    // Walks the points of running numbers [from, to] (see first_index) of the window: every
    // stride-th is drawn (`draw_point(number, point, run_start)`), a missing point breaks the line
    // before the next drawn one (`gap` carries that across calls).
    template<typename Emit>
    void walk(std::ptrdiff_t stride, std::ptrdiff_t from, std::ptrdiff_t to, bool &gap, Emit draw_point) const;

    // The drawing of the plot kind; `points_replaced` tells a new data set from live growth.
    virtual void create_drawing(bool points_replaced) = 0;
    void request_draw();

    SampleBuffer<QPointF> m_points;
    std::ptrdiff_t m_first_index = 0;
    bool m_points_replaced = true;
    PlotParams m_params;

private:
    QColor m_color{255, 255, 255, 255};
    std::optional<double> m_ymin;
    std::optional<double> m_ymax;
    bool m_draw_pending = false;
};

// A plot drawn as a polyline `line_width` wide, without caps, with round joins. The visible
// window of its points is thinned to about a thousand (every stride-th point, counted from the
// first point it was given) and tessellated into triangles here: the drawing keeps the thinned
// points and their triangles in chunks, so a live sample appends to the last chunk and drops
// from the first instead of drawing the whole line again, and a small change of the x scale
// (a live lap growing by one sample) only moves the drawing (drawing_transform) until the
// scale has drifted by MAX_SCALE_DRIFT.
class LinePlot : public Plot
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double line_width READ line_width WRITE set_line_width NOTIFY line_width_changed)

public:
    static constexpr double DEFAULT_LINE_WIDTH = 1.1;
    // Drawn points per chunk of triangles.
    static constexpr std::ptrdiff_t CHUNK_POINTS = 512;
    // The drawing is re-made once the scale of an axis differs from the one it was made at by
    // this fraction: the line's width and joins are then still true to within it.
    static constexpr double MAX_SCALE_DRIFT = 0.02;

    explicit LinePlot(QObject *parent = nullptr);

    double line_width() const { return m_line_width; }
    void set_line_width(double width);

    // --- the drawing, read by the graph's scene-graph node ---
    struct Chunk
    {
        std::vector<graph::Vertex> vertices; // triangles, in the drawing's coordinates
        quint64 serial = 0;                  // moves whenever the vertices change
    };
    // Chunks by number; the drawing's coordinates are the graph's upward coordinates at the
    // time it was made.
    const std::map<std::ptrdiff_t, Chunk> &chunks() const { return m_chunks; }
    // Maps the drawing's coordinates onto the graph's current upward coordinates:
    // x' = kx * x + tx, y' = ky * y + ty.
    struct Transform
    {
        double kx = 1, tx = 0, ky = 1, ty = 0;
    };
    Transform drawing_transform() const { return m_transform; }
    // How many times the whole drawing was made (tests and benchmarks).
    int full_rebuilds() const { return m_full_rebuilds; }
    std::size_t drawn_point_count() const { return m_drawn.size(); }
    // The drawn points in the graph's current upward coordinates, with the runs they start.
    std::vector<graph::Run> drawn_runs() const;

signals:
    void line_width_changed();

protected:
    void create_drawing(bool points_replaced) override;

private:
    struct Drawn
    {
        QPointF pos;         // the drawing's coordinates
        bool run_start;      // no segment from the point before
        std::ptrdiff_t seq;  // running number of drawn points
        std::ptrdiff_t index; // running number of the point (see first_index)
    };

    bool rebuild_needed(const graph::Window &window, std::ptrdiff_t stride, const Mapping &now) const;
    void rebuild(const graph::Window &window, std::ptrdiff_t stride);
    void extend(const graph::Window &window);
    // Draws the chosen points of running numbers (m_scanned_to, to].
    void scan_to(std::ptrdiff_t to);
    void remake_chunk(std::ptrdiff_t chunk);
    void mark_dirty(std::ptrdiff_t seq);
    void remake_dirty();
    void update_transform(const Mapping &now);

    double m_line_width = DEFAULT_LINE_WIDTH;
    std::deque<Drawn> m_drawn;
    std::ptrdiff_t m_next_seq = 0;
    std::map<std::ptrdiff_t, Chunk> m_chunks;
    quint64 m_serial = 0;
    std::vector<std::ptrdiff_t> m_dirty_chunks;
    Mapping m_made_at; // the mapping the drawing was made at
    Transform m_transform;
    std::ptrdiff_t m_stride = 1;
    // The window drawn and the last point looked at, in running numbers of points.
    std::ptrdiff_t m_window_start = 0;
    std::ptrdiff_t m_window_end = -1;
    std::ptrdiff_t m_scanned_to = -1;
    bool m_gap_pending = false; // a missing point since the last drawn one
    bool m_has_drawing = false;
    int m_full_rebuilds = 0;
};

} // namespace brimla
