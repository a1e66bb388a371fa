/*
 * Keeps a chart's ticks, labels, plot area, coloured triangle mesh and marker in step with its
 * properties, then hands the result to Qt Quick's scene graph. Setters and plot signals collect
 * dirty bits in m_dirty; the next polish turns them into one redraw, which makes ticks first, then
 * labels, then the plot area the labels leave free, and last the mesh and plot parameters. That
 * order matters, since each step reads what the one before stored. The paint step compares serial
 * numbers, colours and matrices with those its nodes hold, so unchanged vertices are not uploaded
 * again. Layout is worked out with y growing upward and flipped on the way into item coordinates.
 */
#include "uix/graph/graph.h"

#include "uix/geometry/geometry.h"
#include "uix/theme/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRectangleNode>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace brimla {

namespace {

// Ticks that do not run across the plot area stand this long (major) or this long (minor).
constexpr double MAJOR_TICK_LENGTH = geometry::dp(12);
constexpr double MINOR_TICK_LENGTH = geometry::dp(8);

// Takes a QColor as it is, a list of three or four numbers as red, green, blue and alpha, or a
// string as a colour name; other values give the fallback. List numbers are clamped to 0..1 and a
// missing alpha counts as 1, so [0.5, 2, 0] becomes half red, full green, opaque.
QColor color_option(const QVariant &value, const QColor &fallback)
{
    if (value.canConvert<QColor>() && value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    const QVariantList list = value.toList();
    if (list.size() == 3 || list.size() == 4) {
        double c[4] = {0, 0, 0, 1};
        for (qsizetype i = 0; i < list.size(); ++i) {
            bool ok = false;
            c[i] = list[i].toDouble(&ok);
            // One unusable number rejects the whole list, so a colour is never mixed from given
            // and default channels.
            if (!ok || !std::isfinite(c[i]))
                return fallback;
        }
        return QColor::fromRgbF(float(std::clamp(c[0], 0.0, 1.0)), float(std::clamp(c[1], 0.0, 1.0)),
                                float(std::clamp(c[2], 0.0, 1.0)), float(std::clamp(c[3], 0.0, 1.0)));
    }
    if (value.typeId() == QMetaType::QString) {
        const QColor named(value.toString());
        if (named.isValid())
            return named;
    }
    return fallback;
}

// The pixel column (or row) a one-pixel line at coordinate c stands on, kept within [lo, hi).
double line_pixel(double c, double lo, double hi)
{
    // hi is exclusive: with lo 10 and hi 110 a line at 110 stands on pixel 109, the last one
    // inside. The max with lo keeps the clamp bounds in order when the range is empty, as
    // std::clamp requires.
    const double last = std::max(lo, std::ceil(hi) - 1);
    return std::clamp(std::floor(c), std::floor(lo), last);
}

} // namespace

// --- GraphLabel ---

GraphLabel::GraphLabel(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GraphLabel::set_style(const QString &text, double font_size, bool bold, const QColor &color, bool turned)
{
    // A full redraw restyles labels that mostly have not changed; returning here spares their
    // repaint.
    if (m_text == text && m_font_size == font_size && m_bold == bold && m_color == color && m_turned == turned)
        return;
    m_text = text;
    m_font_size = font_size;
    m_bold = bold;
    m_color = color;
    m_turned = turned;
    update();
}

// Measures with the same font choice as paint(), so the two must change together or text no longer
// fits its item. The results are rounded up to whole pixels, and the turn is ignored:
// layout_labels() swaps width and height for the y title.
QSizeF GraphLabel::text_size() const
{
    const QFont font = FontRegistry::text_font(m_bold ? QStringLiteral("bold") : QStringLiteral("regular"),
                                               std::max(1, int(std::lround(m_font_size))));
    const QFontMetricsF metrics(font);
    return QSizeF(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
}

void GraphLabel::paint(QPainter *painter)
{
    if (m_text.isEmpty())
        return;
    const QFont font = FontRegistry::text_font(m_bold ? QStringLiteral("bold") : QStringLiteral("regular"),
                                               std::max(1, int(std::lround(m_font_size))));
    painter->setFont(font);
    painter->setPen(m_color);
    if (m_turned) {
        // A quarter turn counter-clockwise: the text reads upward.
        painter->translate(0, height());
        painter->rotate(-90);
        // After the turn the painter's x runs up the item and its y runs to the right, so the
        // rectangle is height() wide and width() high.
        painter->drawText(QRectF(0, 0, height(), width()), Qt::AlignCenter, m_text);
    } else {
        painter->drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, m_text);
    }
}

// --- Graph ---

Graph::Graph(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
    schedule(FULL);
}

Graph::~Graph() = default;

// Both requests are needed: polish() brings updatePolish() on the GUI thread before the next
// frame, update() brings updatePaintNode() after it. Calls made before that frame just add their
// bits, so setting ten properties costs one redraw.
void Graph::schedule(unsigned what)
{
    m_dirty |= what;
    polish();
    update();
}

void Graph::add_plot(Plot *plot)
{
    if (!plot)
        return;
    // A second entry would also connect the signals twice, so a plot already held is left alone.
    for (const QPointer<Plot> &held : std::as_const(m_plots))
        if (held == plot)
            return;
    m_plots.append(plot);
    // New data needs no new layout: redraw_now() draws the plots that report a pending draw.
    connect(plot, &Plot::draw_requested, this, [this] { schedule(PLOTS); });
    // The colour is not part of the prepared vertices; updatePaintNode() compares it with the
    // node's colour, so a repaint without a redraw is enough.
    connect(plot, &Plot::color_changed, this, [this] { update(); });
    connect(plot, &Plot::ymin_changed, this, [this] { schedule(SIZE); });
    connect(plot, &Plot::ymax_changed, this, [this] { schedule(SIZE); });
    // By the time destroyed is emitted the QPointer to the plot has already turned null, so the
    // entry is found by removing null pointers rather than by address.
    connect(plot, &QObject::destroyed, this, [this] {
        m_plots.removeAll(QPointer<Plot>());
        schedule(PLOTS);
        emit plots_changed();
    });
    emit plots_changed();
    schedule(SIZE);
}

void Graph::remove_plot(Plot *plot)
{
    if (!plot)
        return;
    const qsizetype removed = m_plots.removeAll(QPointer<Plot>(plot));
    if (removed == 0)
        return;
    // Without this a plot taken off would go on scheduling redraws here, and adding it again would
    // connect it twice.
    disconnect(plot, nullptr, this, nullptr);
    emit plots_changed();
    schedule(SIZE);
}

QList<Plot *> Graph::plots() const
{
    QList<Plot *> list;
    for (const QPointer<Plot> &plot : m_plots)
        if (plot)
            list << plot.data();
    return list;
}

QList<GraphLabel *> Graph::labels() const
{
    QList<GraphLabel *> list;
    if (m_x_title)
        list << m_x_title;
    if (m_y_title)
        list << m_y_title;
    return list + m_x_tick_labels + m_y_tick_labels;
}

// Both maps are built afresh from the current range and the m_area of the last layout. Between a
// property change and the next redraw they therefore pair the new range with the old area.
// Positions are upward, so ymin lies at the bottom of the area.
graph::AxisMap Graph::x_axis() const { return graph::AxisMap{m_xmin, m_xmax, m_xlog, m_area.left, m_area.right}; }
graph::AxisMap Graph::y_axis() const { return graph::AxisMap{m_ymin, m_ymax, m_ylog, m_area.bottom, m_area.top}; }

double Graph::value_at(double x) const { return x_axis().to_value(x); }
double Graph::position_of(double value) const { return x_axis().to_pos(value); }

QColor Graph::label_color() const { return color_option(m_label_options.value(QStringLiteral("color")), Qt::white); }
bool Graph::label_bold() const { return m_label_options.value(QStringLiteral("bold")).toBool(); }

void Graph::updatePolish() { redraw_now(); }

// Also callable directly, for callers that need the new state before the next frame. FULL and SIZE
// take the same path; COLORS rebuilds just the mesh, because its vertices carry the colours;
// MARKER and PLOTS need only the steps below.
void Graph::redraw_now()
{
    const unsigned dirty = m_dirty;
    // Cleared before the work starts, so a change scheduled during the redraw stays pending
    // instead of being wiped at the end.
    m_dirty = 0;
    if (dirty & (FULL | SIZE))
        size_redraw();
    else if (dirty & COLORS)
        build_frame();
    // Comes after the layout, since the marker's position depends on the plot area just computed.
    place_marker();
    // Runs after size_redraw() has passed on the new parameters, so plots draw against the current
    // range and area.
    for (const QPointer<Plot> &plot : std::as_const(m_plots))
        if (plot && plot->draw_pending())
            plot->draw();
    update();
}

// Trims or extends the list at its end and keeps the labels in between, so those whose text stays
// the same need no repaint. New labels are children of the graph.
void Graph::sync_labels(QList<GraphLabel *> &labels, std::size_t count)
{
    while (std::size_t(labels.size()) > count)
        delete labels.takeLast();
    while (std::size_t(labels.size()) < count)
        labels << new GraphLabel(this);
}

void Graph::full_redraw()
{
    // Titles exist while they have a text.
    auto title = [this](GraphLabel *&label, const QString &text, bool turned) {
        // An empty text removes the title altogether; deleting a null label does nothing. The
        // pointer must be reset, because layout_labels() reserves room for a title whenever it is
        // not null.
        if (text.isEmpty()) {
            delete label;
            label = nullptr;
            return;
        }
        if (!label)
            label = new GraphLabel(this);
        label->set_style(text, m_font_size, label_bold(), label_color(), turned);
    };
    title(m_x_title, m_xlabel, false);
    title(m_y_title, m_ylabel, true);

    // Ticks over the visible range, spaced so that they stay readable on the axis.
    const graph::PlotArea padded = graph::padded_area(width(), height(), m_padding);
    auto ticks = [](double major, double minor, double lo, double hi, bool log, double pixels) {
        if (log)
            return graph::log_ticks(major, minor, lo, hi);
        const double readable = graph::readable_major(major, hi - lo, pixels);
        // The configured minor value belongs to the configured major step; once that step has been
        // changed for readability, 0 is passed instead.
        const double parts = readable == major ? minor : 0;
        return graph::linear_ticks(readable, parts, lo, hi);
    };
    // The padded area stands in for the final plot area, which is not known yet: it depends on the
    // size of the labels, and those depend on these ticks.
    m_x_ticks = ticks(m_x_ticks_major, m_x_ticks_minor, m_xmin, m_xmax, m_xlog, padded.width());
    m_y_ticks = ticks(m_y_ticks_major, m_y_ticks_minor, m_ymin, m_ymax, m_ylog, padded.height());

    // One label per major tick of an axis whose grid labels are on.
    auto tick_labels = [this](QList<GraphLabel *> &labels, const std::vector<graph::Tick> &ticks, bool on) {
        std::vector<double> majors;
        if (on)
            for (const graph::Tick &tick : ticks)
                if (tick.major)
                    majors.push_back(tick.value);
        // With grid labels off majors is empty, so this deletes the labels left from before.
        sync_labels(labels, majors.size());
        for (std::size_t i = 0; i < majors.size(); ++i)
            labels[qsizetype(i)]->set_style(graph::format_tick_label(m_precision, majors[i]), m_font_size,
                                            label_bold(), label_color(), false);
    };
    tick_labels(m_x_tick_labels, m_x_ticks, m_x_grid_label);
    tick_labels(m_y_tick_labels, m_y_ticks, m_y_grid_label);
}

// Starts from the padded area and moves its bottom and left edges inward by each row or column of
// text plus one padding. With padding 5, an x title 20 high and tick labels 18 high, the bottom
// rises by 25 + 23 = 48. Titles lie at the outer edge, tick labels between them and the plot area.
void Graph::layout_labels()
{
    const double h = height();
    graph::PlotArea area = graph::padded_area(width(), h, m_padding);
    const QSizeF x_title = m_x_title ? m_x_title->text_size() : QSizeF();
    const QSizeF y_title = m_y_title ? m_y_title->text_size() : QSizeF();
    double x_label_height = 0;
    for (GraphLabel *label : std::as_const(m_x_tick_labels))
        x_label_height = std::max(x_label_height, label->text_size().height());
    double y_label_width = 0;
    for (GraphLabel *label : std::as_const(m_y_tick_labels))
        y_label_width = std::max(y_label_width, label->text_size().width());
    if (m_x_title)
        area.bottom += x_title.height() + m_padding;
    if (!m_x_tick_labels.isEmpty())
        area.bottom += x_label_height + m_padding;
    // The turned title takes its text height, not its text width, from the plot's width.
    if (m_y_title)
        area.left += y_title.height() + m_padding;
    if (!m_y_tick_labels.isEmpty())
        area.left += y_label_width + m_padding;
    // When the labels need more room than the item has, the area shrinks to zero width or height
    // instead of turning inside out.
    area.right = std::max(area.left, area.right);
    area.top = std::max(area.bottom, area.top);
    // Must be stored before x_axis() and y_axis() are called below, since both read m_area.
    m_area = area;

    auto place = [h](GraphLabel *label, const QRectF &upward) {
        const QRectF r = geometry::to_item_rect(upward, h);
        label->setPosition(r.topLeft());
        label->setSize(r.size());
    };
    if (m_x_title)
        place(m_x_title, QRectF((area.left + area.right - x_title.width()) / 2, m_padding, x_title.width(),
                                x_title.height()));
    if (m_y_title) // turned: as wide as the text is high
        place(m_y_title, QRectF(m_padding, (area.bottom + area.top - y_title.width()) / 2, y_title.height(),
                                y_title.width()));

    const graph::AxisMap xs = x_axis();
    const graph::AxisMap ys = y_axis();
    std::vector<double> x_majors, y_majors;
    for (const graph::Tick &t : m_x_ticks)
        if (t.major)
            x_majors.push_back(t.value);
    for (const graph::Tick &t : m_y_ticks)
        if (t.major)
            y_majors.push_back(t.value);
    bool x_overlap = false;
    double previous_right = -1e300;
    // Label i belongs to major tick i, because full_redraw() filled both from the same ticks in
    // the same order; skipping a tick in one place would shift the rest.
    for (qsizetype i = 0; i < m_x_tick_labels.size() && std::size_t(i) < x_majors.size(); ++i) {
        const QSizeF s = m_x_tick_labels[i]->text_size();
        const double left = xs.to_pos(x_majors[std::size_t(i)]) - s.width() / 2;
        // One collision hides the whole row. Labels 50 wide with centres 40 apart collide: the
        // first ends 25 right of its centre, the second starts 15 right of it. The huge negative
        // start value keeps the first label from colliding.
        x_overlap = x_overlap || left < previous_right;
        previous_right = left + s.width();
        place(m_x_tick_labels[i], QRectF(left, area.bottom - m_padding - s.height(), s.width(), s.height()));
    }
    for (GraphLabel *label : std::as_const(m_x_tick_labels))
        label->setVisible(!x_overlap);
    QList<QRectF> y_rects;
    for (qsizetype i = 0; i < m_y_tick_labels.size() && std::size_t(i) < y_majors.size(); ++i) {
        const QSizeF s = m_y_tick_labels[i]->text_size();
        const QRectF r(area.left - m_padding - s.width(), ys.to_pos(y_majors[std::size_t(i)]) - s.height() / 2,
                       s.width(), s.height());
        y_rects << r;
        place(m_y_tick_labels[i], r);
    }
    // Only the first two labels are compared. Coordinates are upward here, so top() is a label's
    // lower edge: labels 18 high centred at 10 and 25 span 1 to 19 and 16 to 34, overlap, and hide
    // the column.
    const bool y_overlap = y_rects.size() > 1 && y_rects[0].top() + y_rects[0].height() > y_rects[1].top();
    for (GraphLabel *label : std::as_const(m_y_tick_labels))
        label->setVisible(!y_overlap);
}

// The order is fixed: ticks and labels give the plot area, and the mesh and the plot parameters
// are derived from that area.
void Graph::size_redraw()
{
    full_redraw();
    layout_labels();
    build_frame();
    update_plots();
}

// Rebuilds the mesh from scratch as plain triangles. They are drawn in the order added, so ticks
// cover the background and the border covers the ticks.
void Graph::build_frame()
{
    m_frame.clear();
    const double w = width();
    const double h = height();
    auto add_rect = [this, h](const QRectF &upward, const QColor &color) {
        if (upward.isEmpty() || color.alpha() == 0)
            return;
        const QRectF r = geometry::to_item_rect(upward, h);
        const double a = color.alphaF();
        // QSGVertexColorMaterial expects colours premultiplied by alpha: a red of 200 at alpha 128
        // is stored as 100.
        const FrameVertex v{0, 0, (unsigned char)std::lround(color.red() * a), (unsigned char)std::lround(color.green() * a),
                            (unsigned char)std::lround(color.blue() * a), (unsigned char)color.alpha()};
        auto at = [&v](const QPointF &p) {
            FrameVertex out = v;
            out.x = float(p.x());
            out.y = float(p.y());
            return out;
        };
        // Two triangles sharing the diagonal from bottom left to top right, six vertices per
        // rectangle, as the DrawTriangles mode needs.
        for (const QPointF &p : {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.topRight()})
            m_frame.push_back(at(p));
    };
    add_rect(QRectF(0, 0, w, h), m_background_color);

    const graph::PlotArea &a = m_area;
    // An empty or reversed range has no usable positions, so its ticks are left out; NaN limits
    // fail this test too.
    if (m_xmax > m_xmin) {
        const graph::AxisMap xs = x_axis();
        for (const graph::Tick &tick : m_x_ticks) {
            const double x = line_pixel(xs.to_pos(tick.value), a.left, a.right);
            // Grid lines and ticks differ in length alone; the min below stops a tick from leaving
            // a plot area smaller than itself.
            const double length = tick.major ? (m_x_grid ? a.height() : MAJOR_TICK_LENGTH) : MINOR_TICK_LENGTH;
            add_rect(QRectF(x, a.bottom, 1, std::min(length, a.height())), m_tick_color);
        }
    }
    if (m_ymax > m_ymin) {
        const graph::AxisMap ys = y_axis();
        for (const graph::Tick &tick : m_y_ticks) {
            const double y = line_pixel(ys.to_pos(tick.value), a.bottom, a.top);
            const double length = tick.major ? (m_y_grid ? a.width() : MAJOR_TICK_LENGTH) : MINOR_TICK_LENGTH;
            add_rect(QRectF(a.left, y, std::min(length, a.width()), 1), m_tick_color);
        }
    }
    if (m_draw_border && a.width() > 0 && a.height() > 0) {
        // The four lines lie on the outermost pixels inside the area. For an area from 10 to 110
        // they stand at 10 and 109, and the + 1 below makes the horizontal ones 100 pixels long,
        // both ends included.
        const double left = line_pixel(a.left, a.left, a.right);
        const double right = line_pixel(a.right, a.left, a.right);
        const double bottom = line_pixel(a.bottom, a.bottom, a.top);
        const double top = line_pixel(a.top, a.bottom, a.top);
        add_rect(QRectF(left, bottom, right - left + 1, 1), m_border_color);
        add_rect(QRectF(left, top, right - left + 1, 1), m_border_color);
        add_rect(QRectF(left, bottom, 1, top - bottom + 1), m_border_color);
        add_rect(QRectF(right, bottom, 1, top - bottom + 1), m_border_color);
    }
    // Tells updatePaintNode() that the mesh differs from the one uploaded; a change to m_frame
    // without this would not reach the screen.
    ++m_frame_serial;
}

void Graph::update_plots()
{
    for (const QPointer<Plot> &plot : std::as_const(m_plots)) {
        if (!plot)
            continue;
        PlotParams params;
        params.xlog = m_xlog;
        params.xmin = m_xmin;
        params.xmax = m_xmax;
        params.ylog = m_ylog;
        // The plot's own limits go in together with the graph's, so plots on one graph can have
        // different y ranges while sharing the x range.
        std::tie(params.ymin, params.ymax) = graph::plot_y_range(plot->ymin(), plot->ymax(), m_ymin, m_ymax);
        params.size = m_area;
        params.height = height();
        plot->update(params);
    }
}

void Graph::place_marker()
{
    if (!m_marker_x) {
        m_marker_line_x.reset();
        return;
    }
    if (!(m_xmax > m_xmin))
        return; // an empty range leaves the line where it was
    const double x = x_axis().to_pos(*m_marker_x);
    // Half a pixel of tolerance keeps a marker on the very edge from vanishing through rounding;
    // line_pixel() later pulls it inside. With the right edge at 110, a marker at 110.3 is drawn
    // on pixel 109 and one at 110.6 is dropped.
    if (x < m_area.left - 0.5 || x > m_area.right + 0.5 || !std::isfinite(x))
        m_marker_line_x.reset();
    else
        m_marker_line_x = x;
}

void Graph::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // A mere move changes nothing in the item's own coordinates, so it needs no redraw.
    if (new_geometry.size() != old_geometry.size())
        schedule(SIZE);
}

// --- properties ---

// A distance or padding: a negative or not finite value counts as 0.
double non_negative(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }

// The value is put into its accepted form before the comparison, so setting a padding of -3 when
// it is already 0 counts as no change. The signal is emitted before the redraw runs, so its
// handlers still see the old plot area.
#define GRAPH_SETTER(name, type, dirty, accepted)                                                                    \
    void Graph::set_##name(type value)                                                                              \
    {                                                                                                               \
        const auto v = accepted;                                                                                    \
        if (m_##name == v)                                                                                          \
            return;                                                                                                 \
        m_##name = v;                                                                                               \
        emit name##_changed();                                                                                      \
        schedule(dirty);                                                                                            \
    }

// The third argument decides how much is redone. Whatever affects ticks, texts or layout needs
// FULL or SIZE; COLORS suffices for colours baked into the mesh, and marker_color needs no mesh
// because updatePaintNode() sets it on the marker node.
GRAPH_SETTER(xmin, double, FULL, value)
GRAPH_SETTER(xmax, double, FULL, value)
GRAPH_SETTER(ymin, double, FULL, value)
GRAPH_SETTER(ymax, double, FULL, value)
GRAPH_SETTER(xlog, bool, FULL, value)
GRAPH_SETTER(ylog, bool, FULL, value)
GRAPH_SETTER(xlabel, const QString &, FULL, value)
GRAPH_SETTER(ylabel, const QString &, FULL, value)
GRAPH_SETTER(x_grid_label, bool, FULL, value)
GRAPH_SETTER(y_grid_label, bool, FULL, value)
GRAPH_SETTER(label_options, const QVariantMap &, FULL, value)
GRAPH_SETTER(x_ticks_major, double, FULL, non_negative(value))
GRAPH_SETTER(y_ticks_major, double, FULL, non_negative(value))
GRAPH_SETTER(x_ticks_minor, double, FULL, non_negative(value))
GRAPH_SETTER(y_ticks_minor, double, FULL, non_negative(value))
GRAPH_SETTER(x_grid, bool, SIZE, value)
GRAPH_SETTER(y_grid, bool, SIZE, value)
GRAPH_SETTER(precision, const QString &, SIZE, value)
GRAPH_SETTER(draw_border, bool, SIZE, value)
GRAPH_SETTER(padding, double, SIZE, non_negative(value))
GRAPH_SETTER(background_color, const QColor &, COLORS, value)
GRAPH_SETTER(tick_color, const QColor &, COLORS, value)
GRAPH_SETTER(border_color, const QColor &, COLORS, value)
GRAPH_SETTER(marker_color, const QColor &, MARKER, value)

#undef GRAPH_SETTER

void Graph::set_font_size(double v)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes; the old
    // size then stays.
    if (!(v > 0) || m_font_size == v)
        return;
    m_font_size = v;
    emit font_size_changed();
    schedule(FULL);
}

void Graph::set_marker_x(std::optional<double> v)
{
    // Infinity and NaN mean no marker. Dropping NaN also keeps the comparison below meaningful, as
    // NaN is never equal to itself.
    if (v && !std::isfinite(*v))
        v.reset();
    if (m_marker_x == v)
        return;
    m_marker_x = v;
    emit marker_x_changed();
    schedule(MARKER);
}

QVariant Graph::marker_x_variant() const { return m_marker_x ? QVariant(*m_marker_x) : QVariant(); }

void Graph::set_marker_x_variant(const QVariant &v)
{
    bool ok = false;
    const double number = v.toDouble(&ok);
    // Undefined, null and values that do not convert to a number remove the marker; a numeric
    // string such as "12.5" is accepted.
    set_marker_x(v.isValid() && !v.isNull() && ok ? std::optional<double>(number) : std::nullopt);
}

// --- the scene graph ---

namespace {

struct ChunkNode
{
    QSGGeometryNode *node = nullptr;
    // Serial of the vertices last uploaded to this node, compared with the plot's chunk to skip
    // unchanged ones.
    quint64 serial = 0;
};

// The chunk nodes are children of the transform node, so deleting the transform deletes them too;
// the map merely refers to them.
struct PlotNodes
{
    QSGTransformNode *transform = nullptr;
    std::map<std::ptrdiff_t, ChunkNode> chunks;
    QColor color;
};

// The graph's node: the frame mesh, the marker, and the clip of the plot area holding one
// transform node per plot with one geometry node per chunk of its line. It keeps the
// bookkeeping of its children, so a scene graph that is thrown away takes it along.
struct GraphNode : QSGNode
{
    QSGGeometryNode *frame = nullptr;
    // Starts at 0 while the graph's serial starts at 1, so a new node takes the mesh on its first
    // pass.
    quint64 frame_serial = 0;
    QSGRectangleNode *marker = nullptr;
    QSGClipNode *clip = nullptr;
    // The keys serve for comparison and lookup only; a plot may already be destroyed when its
    // entry is removed.
    std::map<const Plot *, PlotNodes> plots;
};

// Starts without vertices; updatePaintNode() fills them in. The ownership flags make the node
// delete its geometry and material with itself.
QSGGeometryNode *make_chunk_node(const QColor &color)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    auto *material = new QSGFlatColorMaterial;
    material->setColor(color);
    // Each chunk keeps a buffer of its own: a live sample uploads the last chunk only.
    material->setFlag(QSGMaterial::NoBatching);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

} // namespace

QSGNode *Graph::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it reads what the last redraw made.
    auto *root = static_cast<GraphNode *>(old_node);
    // There is no old node on the first frame or after the scene graph was discarded. The fresh
    // bookkeeping then makes the code below upload everything again.
    if (!root) {
        root = new GraphNode;
        root->frame = new QSGGeometryNode;
        auto *frame_geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        frame_geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        root->frame->setGeometry(frame_geometry);
        root->frame->setFlag(QSGNode::OwnsGeometry);
        root->frame->setMaterial(new QSGVertexColorMaterial);
        root->frame->setFlag(QSGNode::OwnsMaterial);
        root->appendChildNode(root->frame);
        root->marker = window()->createRectangleNode();
        // Children are drawn in the order they are appended: frame, marker, then the clipped
        // plots, so plot lines run over the marker.
        root->appendChildNode(root->marker);
        root->clip = new QSGClipNode;
        auto *clip_geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
        clip_geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        root->clip->setGeometry(clip_geometry);
        root->clip->setFlag(QSGNode::OwnsGeometry);
        root->clip->setIsRectangular(true);
        root->appendChildNode(root->clip);
    }

    if (root->frame_serial != m_frame_serial) {
        root->frame_serial = m_frame_serial;
        QSGGeometry *g = root->frame->geometry();
        g->allocate(int(m_frame.size()));
        // The memcpy relies on both structs having the same layout; this catches a difference in
        // size.
        static_assert(sizeof(FrameVertex) == sizeof(QSGGeometry::ColoredPoint2D));
        if (!m_frame.empty())
            std::memcpy(g->vertexData(), m_frame.data(), m_frame.size() * sizeof(FrameVertex));
        root->frame->markDirty(QSGNode::DirtyGeometry);
    }

    const double h = height();
    const QRectF area = geometry::to_item_rect(QRectF(m_area.left, m_area.bottom, m_area.width(), m_area.height()), h);
    if (m_marker_line_x) {
        const double x = line_pixel(*m_marker_line_x, m_area.left, m_area.right);
        root->marker->setRect(QRectF(x, area.top(), 1, area.height()));
    } else {
        // An empty rectangle hides the marker while its node stays for later use.
        root->marker->setRect(QRectF());
    }
    root->marker->setColor(m_marker_color);

    if (root->clip->clipRect() != area) {
        root->clip->setClipRect(area);
        // The clip node holds the area twice, as a rectangle and as geometry, and both must be
        // kept the same.
        QSGGeometry::updateRectGeometry(root->clip->geometry(), area);
        root->clip->markDirty(QSGNode::DirtyGeometry);
    }

    // Plots no longer on the graph lose their nodes.
    for (auto it = root->plots.begin(); it != root->plots.end();) {
        const bool held = std::any_of(m_plots.begin(), m_plots.end(),
                                      [&](const QPointer<Plot> &p) { return p.data() == it->first; });
        if (held) {
            ++it;
            continue;
        }
        // Deleting the node also detaches it from the clip node.
        delete it->second.transform;
        it = root->plots.erase(it);
    }
    for (const QPointer<Plot> &held : std::as_const(m_plots)) {
        // Other kinds of plot get no nodes here.
        const auto *plot = qobject_cast<const LinePlot *>(held.data());
        if (!plot)
            continue;
        PlotNodes &nodes = root->plots[plot];
        if (!nodes.transform) {
            nodes.transform = new QSGTransformNode;
            root->clip->appendChildNode(nodes.transform);
            nodes.color = plot->color();
        }
        // The plot's vertices stay in its own coordinates and this matrix maps them, so a pan or
        // zoom can change the matrix without a new upload. The flip comes from y = h - (ky * v +
        // ty): with h 200, ky 2, ty 10 and v 30 the upward position is 70 and the item position
        // 130.
        const LinePlot::Transform t = plot->drawing_transform();
        // The drawing is upward; the item's y runs downward.
        const QMatrix4x4 matrix(float(t.kx), 0, 0, float(t.tx), 0, float(-t.ky), 0, float(h - t.ty), 0, 0, 1, 0, 0, 0,
                                0, 1);
        if (nodes.transform->matrix() != matrix)
            nodes.transform->setMatrix(matrix);
        // Has to be read before nodes.color is overwritten on the next line.
        const bool recolor = nodes.color != plot->color();
        nodes.color = plot->color();
        const auto &chunks = plot->chunks();
        for (auto it = nodes.chunks.begin(); it != nodes.chunks.end();) {
            // Chunks the plot has dropped take their nodes with them.
            if (chunks.count(it->first)) {
                ++it;
                continue;
            }
            delete it->second.node;
            it = nodes.chunks.erase(it);
        }
        for (const auto &[number, chunk] : chunks) {
            ChunkNode &cn = nodes.chunks[number];
            if (!cn.node) {
                cn.node = make_chunk_node(nodes.color);
                nodes.transform->appendChildNode(cn.node);
            } else if (recolor) {
                // The cast holds because chunk nodes come from make_chunk_node(), which gives them
                // this material.
                static_cast<QSGFlatColorMaterial *>(cn.node->material())->setColor(nodes.color);
                cn.node->markDirty(QSGNode::DirtyMaterial);
            }
            // Skips the upload for chunks that have not changed, so a long line costs little when
            // just its end grows.
            if (cn.serial == chunk.serial)
                continue;
            cn.serial = chunk.serial;
            QSGGeometry *g = cn.node->geometry();
            g->allocate(int(chunk.vertices.size()));
            static_assert(sizeof(graph::Vertex) == sizeof(QSGGeometry::Point2D));
            if (!chunk.vertices.empty())
                std::memcpy(g->vertexData(), chunk.vertices.data(), chunk.vertices.size() * sizeof(graph::Vertex));
            cn.node->markDirty(QSGNode::DirtyGeometry);
        }
    }
    return root;
}

} // namespace brimla
