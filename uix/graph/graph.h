#pragma once

#include "uix/graph/graph_geometry.h"
#include "uix/graph/line_plot.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brimla {

// A title or tick label of a Graph: one line of text, drawn upright or turned a quarter turn
// counter-clockwise (the y title).
class GraphLabel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit GraphLabel(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void set_style(const QString &text, double font_size, bool bold, const QColor &color, bool turned);
    // The size of the text as it stands (before turning).
    QSizeF text_size() const;
    void paint(QPainter *painter) override;

private:
    QString m_text;
    double m_font_size = 15;
    bool m_bold = false;
    QColor m_color{255, 255, 255};
    bool m_turned = false;
};

// The plotting surface of the chart gauges: a background, tick marks and grid lines and a
// border around the plot area (one retained mesh), optional axis titles and tick labels, the
// plots clipped to the plot area, each against the graph's x range and its own y range, and a
// vertical marker line at `marker_x`.
//
// Drawn on the Qt Quick scene graph: changes coalesce into one redraw on the next frame
// (updatePolish, on the GUI thread), which brings the ticks, labels, plot parameters and plot
// drawings up to date; updatePaintNode only hands the prepared vertices to the nodes it keeps.
class Graph : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double xmin READ xmin WRITE set_xmin NOTIFY xmin_changed)
    Q_PROPERTY(double xmax READ xmax WRITE set_xmax NOTIFY xmax_changed)
    Q_PROPERTY(double ymin READ ymin WRITE set_ymin NOTIFY ymin_changed)
    Q_PROPERTY(double ymax READ ymax WRITE set_ymax NOTIFY ymax_changed)
    Q_PROPERTY(bool xlog READ xlog WRITE set_xlog NOTIFY xlog_changed)
    Q_PROPERTY(bool ylog READ ylog WRITE set_ylog NOTIFY ylog_changed)
    Q_PROPERTY(double x_ticks_major READ x_ticks_major WRITE set_x_ticks_major NOTIFY x_ticks_major_changed)
    Q_PROPERTY(double y_ticks_major READ y_ticks_major WRITE set_y_ticks_major NOTIFY y_ticks_major_changed)
    Q_PROPERTY(double x_ticks_minor READ x_ticks_minor WRITE set_x_ticks_minor NOTIFY x_ticks_minor_changed)
    Q_PROPERTY(double y_ticks_minor READ y_ticks_minor WRITE set_y_ticks_minor NOTIFY y_ticks_minor_changed)
    Q_PROPERTY(bool x_grid READ x_grid WRITE set_x_grid NOTIFY x_grid_changed)
    Q_PROPERTY(bool y_grid READ y_grid WRITE set_y_grid NOTIFY y_grid_changed)
    Q_PROPERTY(bool x_grid_label READ x_grid_label WRITE set_x_grid_label NOTIFY x_grid_label_changed)
    Q_PROPERTY(bool y_grid_label READ y_grid_label WRITE set_y_grid_label NOTIFY y_grid_label_changed)
    Q_PROPERTY(QString xlabel READ xlabel WRITE set_xlabel NOTIFY xlabel_changed)
    Q_PROPERTY(QString ylabel READ ylabel WRITE set_ylabel NOTIFY ylabel_changed)
    Q_PROPERTY(double padding READ padding WRITE set_padding NOTIFY padding_changed)
    Q_PROPERTY(double font_size READ font_size WRITE set_font_size NOTIFY font_size_changed)
    Q_PROPERTY(QString precision READ precision WRITE set_precision NOTIFY precision_changed)
    Q_PROPERTY(bool draw_border READ draw_border WRITE set_draw_border NOTIFY draw_border_changed)
    Q_PROPERTY(QColor background_color READ background_color WRITE set_background_color NOTIFY background_color_changed)
    Q_PROPERTY(QColor tick_color READ tick_color WRITE set_tick_color NOTIFY tick_color_changed)
    Q_PROPERTY(QColor border_color READ border_color WRITE set_border_color NOTIFY border_color_changed)
    // Extra options of every title and tick label: "color" (a colour or four numbers), "bold".
    Q_PROPERTY(QVariantMap label_options READ label_options WRITE set_label_options NOTIFY label_options_changed)
    // A number, or nothing (null): no marker line.
    Q_PROPERTY(QVariant marker_x READ marker_x_variant WRITE set_marker_x_variant NOTIFY marker_x_changed)
    Q_PROPERTY(QColor marker_color READ marker_color WRITE set_marker_color NOTIFY marker_color_changed)
    Q_PROPERTY(QList<brimla::Plot *> plots READ plots NOTIFY plots_changed)

public:
    explicit Graph(QQuickItem *parent = nullptr);
    ~Graph() override;

    // Adds a plot once (a plot already on the graph is ignored); the graph does not own it.
    Q_INVOKABLE void add_plot(brimla::Plot *plot);
    // Takes a plot off (one not on the graph, or nothing, is ignored).
    Q_INVOKABLE void remove_plot(brimla::Plot *plot);
    QList<Plot *> plots() const;

    // --- state after the last redraw, for the gauges and tests (upward coordinates) ---
    graph::PlotArea plot_area() const { return m_area; }
    const std::vector<graph::Tick> &x_ticks() const { return m_x_ticks; }
    const std::vector<graph::Tick> &y_ticks() const { return m_y_ticks; }
    // The x of the marker line in the graph (nothing when none is drawn).
    std::optional<double> marker_line_x() const { return m_marker_line_x; }
    // The x value at a horizontal position in the graph, and the position of a value, by the
    // plot area and the visible x range.
    double value_at(double x) const;
    double position_of(double value) const;
    QList<GraphLabel *> labels() const;
    // Runs the pending redraw now (what the next frame would do).
    void redraw_now();
    bool redraw_pending() const { return m_dirty != 0; }

    // --- properties ---
    double xmin() const { return m_xmin; }
    void set_xmin(double v);
    double xmax() const { return m_xmax; }
    void set_xmax(double v);
    double ymin() const { return m_ymin; }
    void set_ymin(double v);
    double ymax() const { return m_ymax; }
    void set_ymax(double v);
    bool xlog() const { return m_xlog; }
    void set_xlog(bool v);
    bool ylog() const { return m_ylog; }
    void set_ylog(bool v);
    double x_ticks_major() const { return m_x_ticks_major; }
    void set_x_ticks_major(double v);
    double y_ticks_major() const { return m_y_ticks_major; }
    void set_y_ticks_major(double v);
    double x_ticks_minor() const { return m_x_ticks_minor; }
    void set_x_ticks_minor(double v);
    double y_ticks_minor() const { return m_y_ticks_minor; }
    void set_y_ticks_minor(double v);
    bool x_grid() const { return m_x_grid; }
    void set_x_grid(bool v);
    bool y_grid() const { return m_y_grid; }
    void set_y_grid(bool v);
    bool x_grid_label() const { return m_x_grid_label; }
    void set_x_grid_label(bool v);
    bool y_grid_label() const { return m_y_grid_label; }
    void set_y_grid_label(bool v);
    QString xlabel() const { return m_xlabel; }
    void set_xlabel(const QString &v);
    QString ylabel() const { return m_ylabel; }
    void set_ylabel(const QString &v);
    double padding() const { return m_padding; }
    void set_padding(double v);
    double font_size() const { return m_font_size; }
    void set_font_size(double v);
    QString precision() const { return m_precision; }
    void set_precision(const QString &v);
    bool draw_border() const { return m_draw_border; }
    void set_draw_border(bool v);
    QColor background_color() const { return m_background_color; }
    void set_background_color(const QColor &v);
    QColor tick_color() const { return m_tick_color; }
    void set_tick_color(const QColor &v);
    QColor border_color() const { return m_border_color; }
    void set_border_color(const QColor &v);
    QVariantMap label_options() const { return m_label_options; }
    void set_label_options(const QVariantMap &v);
    std::optional<double> marker_x() const { return m_marker_x; }
    void set_marker_x(std::optional<double> v);
    QVariant marker_x_variant() const;
    void set_marker_x_variant(const QVariant &v);
    QColor marker_color() const { return m_marker_color; }
    void set_marker_color(const QColor &v);

signals:
    void xmin_changed();
    void xmax_changed();
    void ymin_changed();
    void ymax_changed();
    void xlog_changed();
    void ylog_changed();
    void x_ticks_major_changed();
    void y_ticks_major_changed();
    void x_ticks_minor_changed();
    void y_ticks_minor_changed();
    void x_grid_changed();
    void y_grid_changed();
    void x_grid_label_changed();
    void y_grid_label_changed();
    void xlabel_changed();
    void ylabel_changed();
    void padding_changed();
    void font_size_changed();
    void precision_changed();
    void draw_border_changed();
    void background_color_changed();
    void tick_color_changed();
    void border_color_changed();
    void label_options_changed();
    void marker_x_changed();
    void marker_color_changed();
    void plots_changed();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    enum Dirty : unsigned { FULL = 1, SIZE = 2, COLORS = 4, MARKER = 8, PLOTS = 16 };
    void schedule(unsigned what);
    void full_redraw();
    void size_redraw();
    void sync_labels(QList<GraphLabel *> &labels, std::size_t count);
    void layout_labels();
    void build_frame();
    void update_plots();
    void place_marker();
    graph::AxisMap x_axis() const;
    graph::AxisMap y_axis() const;
    QColor label_color() const;
    bool label_bold() const;

    double m_xmin = 0, m_xmax = 100, m_ymin = 0, m_ymax = 100;
    bool m_xlog = false, m_ylog = false;
    double m_x_ticks_major = 0, m_y_ticks_major = 0, m_x_ticks_minor = 0, m_y_ticks_minor = 0;
    bool m_x_grid = false, m_y_grid = false, m_x_grid_label = false, m_y_grid_label = false;
    QString m_xlabel, m_ylabel;
    double m_padding = 5;
    double m_font_size = 15;
    QString m_precision = QStringLiteral("%g");
    bool m_draw_border = true;
    QColor m_background_color{0, 0, 0, 0};
    QColor m_tick_color = QColor::fromRgbF(0.25f, 0.25f, 0.25f, 1.0f);
    QColor m_border_color{255, 255, 255, 255};
    QVariantMap m_label_options;
    std::optional<double> m_marker_x;
    QColor m_marker_color = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f);

    QList<QPointer<Plot>> m_plots;
    unsigned m_dirty = 0;

    // What the last redraw made.
    graph::PlotArea m_area;
    std::vector<graph::Tick> m_x_ticks;
    std::vector<graph::Tick> m_y_ticks;
    GraphLabel *m_x_title = nullptr;
    GraphLabel *m_y_title = nullptr;
    QList<GraphLabel *> m_x_tick_labels;
    QList<GraphLabel *> m_y_tick_labels;
    std::optional<double> m_marker_line_x;

    // Handed to the scene graph: the frame's coloured triangles, the marker's rectangle.
    struct FrameVertex
    {
        float x, y;
        unsigned char r, g, b, a;
    };
    std::vector<FrameVertex> m_frame;
    quint64 m_frame_serial = 1;
};

} // namespace brimla
