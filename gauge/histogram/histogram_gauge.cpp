/*
 * Draws the samples of a channel as histograms, one view per source, all laid over each other at
 * the same size, with an outlined title. HistogramGauge keeps the columns and recreates its views
 * from them on a refresh; between refreshes it passes appended samples and the current index to
 * the source's view. HistogramView counts its column into bins, turns the counts into rectangles
 * and draws them as one mesh. Any change to bars, grid or highlight must raise m_serial, or
 * updatePaintNode() keeps the old mesh.
 */
#include "gauge/histogram/histogram_gauge.h"

#include "core/theme/color_scheme.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/histogram/histogram_geometry.h"
#include "uix/geometry/geometry.h"
#include "uix/theme/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRectangleNode>
#include <QSGVertexColorMaterial>

#include <cmath>
#include <cstring>

namespace brimla {

using namespace histogram;

// --- the view ---

HistogramView::HistogramView(QQuickItem *parent, Clock *clock)
    : QQuickItem(parent),
      m_rebuild_trigger(std::make_unique<ClockTrigger>(0, false, nullptr, clock ? clock : Clock::default_clock()))
{
    setFlag(ItemHasContents);
    connect(m_rebuild_trigger.get(), &ClockTrigger::triggered, this, [this] { refresh_view(); });
}

HistogramView::~HistogramView() = default;

bool HistogramView::rebuild_pending() const { return m_rebuild_trigger->is_pending(); }

// Leaves the rebuild to the trigger. While it is pending, update_data() does nothing, so several
// changes cost one recount.
void HistogramView::rebuild_later() { m_rebuild_trigger->arm(); }

// Starts from nothing: grid, colours, bins and bars are all derived again from the column and the
// current size. The highlight is dropped too, because a bin number means nothing once the edges
// have moved.
void HistogramView::refresh_view()
{
    // This call does the pending work, so the trigger must not repeat it.
    m_rebuild_trigger->cancel();
    m_built = true;
    m_grid = grid_line_ys(height());
    m_grid_color = ColorScheme::get_dark_background();
    m_histogram = Histogram();
    m_has_bins = false;
    m_sample_bins.clear();
    m_bars.clear();
    m_highlighted = -1; // no bar stands out until a sample is shown
    m_bar_color = m_color;
    // With several views on top of each other the bars take the reduced alpha, so those behind
    // show through. A colour without four components is left as it is.
    if (!m_simple_view && m_bar_color.size() == 4)
        m_bar_color[3] = m_multi_select_alpha;
    QList<double> values;
    if (m_column) {
        values.reserve(qsizetype(m_column->values.size()));
        for (const ChannelValue &sample : m_column->values)
            if (!sample.is_empty())
                values << sample.value;
    }
    if (!values.isEmpty()) {
        m_histogram.generate_histogram(values, m_bins);
        m_has_bins = true;
        // Remember where each sample went, so that dropping it later takes its own count off.
        std::vector<int> bins;
        bins.reserve(m_column->values.size());
        // Empty samples get -1 rather than no entry, since entries are matched to samples by
        // order: a column of value, empty, value gives bin, -1, bin. Without it, dropping the
        // oldest sample would take the count off the wrong bin.
        for (const ChannelValue &sample : m_column->values)
            bins.push_back(sample.is_empty() ? -1 : m_histogram.select_bin(sample.value));
        m_sample_bins.assign(std::move(bins));
    }
    lay_bars();
}

// Adjusts the counts without a full recount. The caller must already have changed the column: new
// samples are its last appended_count entries, dropped ones have left the front. With 1000 entries
// recorded, 3 added and 3 dropped, the column must hold 1000 and the new samples are at 997 to
// 999. The sum is compared with remove_count before subtracting, as the sizes are unsigned and
// would wrap.
void HistogramView::update_data(int appended_count, int remove_count)
{
    if (!m_column || m_rebuild_trigger->is_pending())
        return; // the rebuild counts everything
    const std::size_t n = m_column->values.size();
    appended_count = qMax(0, appended_count);
    remove_count = qMax(0, remove_count);
    // What was counted, less the dropped samples, plus the new ones, must be the column.
    if (!m_has_bins || m_sample_bins.size() + std::size_t(appended_count) < std::size_t(remove_count) ||
        m_sample_bins.size() + std::size_t(appended_count) - std::size_t(remove_count) != n ||
        std::size_t(appended_count) > n) {
        // The record and the column disagree, or there are no bins yet, so adjusting would give
        // wrong counts.
        rebuild_later();
        return;
    }
    QList<int> &counts = m_histogram.bin_counts();
    for (std::size_t i = n - std::size_t(appended_count); i < n; ++i) {
        const ChannelValue &sample = m_column->values[i];
        if (sample.is_empty()) {
            m_sample_bins.push_back(-1);
            continue;
        }
        if (sample.value < m_histogram.min() || sample.value > m_histogram.max()) {
            // Counts already added in this loop do no harm: the rebuild discards them, and
            // update_data() stays out until it has run.
            rebuild_later(); // outside the bins' edges: new bins from all samples
            return;
        }
        const int bin = m_histogram.select_bin(sample.value);
        counts[bin] += 1;
        m_sample_bins.push_back(bin);
    }
    // Done after appending, so even a sample added and dropped within one call has an entry to
    // take off. The size check has made sure that the front exists.
    for (int r = 0; r < remove_count; ++r) {
        const int bin = m_sample_bins.front();
        m_sample_bins.pop_front();
        if (bin >= 0 && bin < counts.size())
            counts[bin] -= 1;
    }
    lay_bars();
}

// Highlights the bar that the sample at this index falls into. A null column or a bad index
// throws; an empty sample keeps the present highlight.
void HistogramView::update_data_index(int index)
{
    if (!m_column || index < 0 || std::size_t(index) >= m_column->values.size())
        throw GaugeIndexError("HistogramView: index out of range");
    const ChannelValue &sample = m_column->values[std::size_t(index)];
    if (sample.is_empty())
        return;
    if (!m_has_bins || sample.value < m_histogram.min() || sample.value > m_histogram.max())
        refresh_view(); // a value the bins cannot place: rebuilt at once
    // Asked again because the rebuild just above may have found no values to bin.
    if (!m_has_bins)
        return;
    int bin = 0;
    try {
        bin = m_histogram.select_bin(sample.value);
    } catch (const HistogramException &) {
        return;
    }
    if (bin == m_highlighted)
        return;
    // Only colours change, so the rectangles stay; the new serial makes the mesh be filled again.
    m_highlighted = bin;
    ++m_serial;
    redraw();
}

// m_highlighted is -1 when no bar stands out, which no bar index equals.
Rgba HistogramView::bar_color(int index) const { return index == m_highlighted ? m_highlight_color : m_bar_color; }

void HistogramView::lay_bars()
{
    m_bars.clear();
    if (m_has_bins) {
        const QList<int> &counts = m_histogram.bin_counts();
        // All bars are computed against the same top count, so one changed count can alter each of
        // them; that is why the whole list is laid again.
        const int top = top_count(counts);
        for (int i = 0; i < counts.size(); ++i)
            m_bars << bar_rect(i, int(counts.size()), counts[i], top, size());
    }
    ++m_serial;
    redraw();
}

void HistogramView::redraw() { update(); }

void HistogramView::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // Before the first refresh_view() a resize builds nothing, so a view can be given its size
    // during setup without an extra count.
    if (m_built && new_geometry.size() != old_geometry.size())
        refresh_view();
}

namespace {

// The view's mesh node remembers which state of the bars it shows.
struct BarsNode : QSGGeometryNode
{
    // Starts at 0 and is set to the view's m_serial each time the mesh is filled.
    quint64 serial = 0;
};

// Copied byte for byte into the geometry, so the order and types of the members must match Qt's
// ColoredPoint2D.
struct BarVertex
{
    float x, y;
    unsigned char r, g, b, a;
};

} // namespace

QSGNode *HistogramView::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it only reads the bars.
    auto *node = static_cast<BarsNode *>(old_node);
    // The scene graph may ask for a repaint without the bars having changed; the mesh is then
    // reused as it is.
    if (node && node->serial == m_serial)
        return node;
    std::vector<BarVertex> vertices;
    std::vector<quint16> indices;
    const double h = height();
    auto add_rect = [&](const QRectF &upward, const Rgba &color) {
        // Indices are 16 bits wide. A rectangle takes four vertices, so at most 16383 fit and
        // further ones are left out.
        if (upward.isEmpty() || vertices.size() + 4 > 65535)
            return;
        const QRectF r = geometry::to_item_rect(upward, h);
        // The vertex colour material expects colours multiplied by their alpha: red 255 at alpha
        // 128 is stored as red 128, alpha 128.
        const QColor c = to_qcolor(color);
        const double a = c.alphaF();
        const quint16 first = quint16(vertices.size());
        for (const QPointF &p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            vertices.push_back(BarVertex{float(p.x()), float(p.y()), (unsigned char)std::lround(c.red() * a),
                                         (unsigned char)std::lround(c.green() * a),
                                         (unsigned char)std::lround(c.blue() * a), (unsigned char)c.alpha()});
        // Two triangles, 0-1-2 and 1-3-2, sharing the diagonal from top right to bottom left.
        indices.insert(indices.end(), {first, quint16(first + 1), quint16(first + 2), quint16(first + 1),
                                       quint16(first + 3), quint16(first + 2)});
    };
    // Grid lines come first in the mesh, so that the bars are painted over them.
    for (double y : m_grid)
        add_rect(QRectF(0, y, width(), 1), m_grid_color);
    for (int i = 0; i < m_bars.size(); ++i)
        add_rect(m_bars[i], bar_color(i));
    if (indices.empty()) {
        // The old node belongs to this function; returning null without deleting it would leak it.
        delete node;
        return nullptr;
    }
    if (!node) {
        // Created empty, because allocate() below sets the sizes on each fill.
        auto *geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node = new BarsNode;
        node->setGeometry(geometry);
        // With the two ownership flags, deleting the node also frees its geometry and material.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    node->serial = m_serial;
    QSGGeometry *geometry = node->geometry();
    // Resizing does not keep the former contents, so vertices and indices are both written in
    // full.
    geometry->allocate(int(vertices.size()), int(indices.size()));
    static_assert(sizeof(BarVertex) == sizeof(QSGGeometry::ColoredPoint2D));
    std::memcpy(geometry->vertexData(), vertices.data(), vertices.size() * sizeof(BarVertex));
    std::memcpy(geometry->indexData(), indices.data(), indices.size() * sizeof(quint16));
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

// --- the title ---

HistogramTitle::HistogramTitle(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void HistogramTitle::set_text(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void HistogramTitle::paint(QPainter *painter)
{
    if (m_text.isEmpty())
        return;
    // Font size min(20 dp, 95 % of the label's height), white text with a 1 dp black outline.
    const int px = qMax(1, int(std::floor(qMin(geometry::dp(20), 0.95 * height()))));
    const QFont font = FontRegistry::text_font(QStringLiteral("regular"), px);
    const QFontMetricsF metrics(font);
    const double x = (width() - metrics.horizontalAdvance(m_text)) / 2;
    // addText() takes the baseline, not the top. With height 20, ascent 12 and descent 4 the
    // baseline is 14, and the text spans 2 to 18, centred.
    const double y = (height() + metrics.ascent() - metrics.descent()) / 2;
    QPainterPath path;
    path.addText(QPointF(x, y), font, m_text);
    painter->setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on the outline, so the pen is twice as wide as the visible border; the
    // white fill drawn afterwards covers the inner half.
    painter->strokePath(path, QPen(Qt::black, 2 * geometry::dp(1)));
    painter->fillPath(path, Qt::white);
}

// --- the gauge ---

HistogramGauge::HistogramGauge(QQuickItem *parent) : BaseGauge(parent)
{
    setFlag(ItemHasContents);
    m_hist = new QQuickItem(this);
    m_hist->setObjectName(QStringLiteral("hist"));
    m_title_label = new HistogramTitle(this);
    m_title_label->setObjectName(QStringLiteral("title"));
    connect(this, &BaseGauge::title_changed, this, [this] { m_title_label->set_text(title()); });
    place_title();
}

HistogramGauge::~HistogramGauge() = default;

// Out-of-range values are clamped, not refused: 0 becomes 1 and 5000 becomes 1000. The comparison
// comes after clamping, so asking for 5000 twice signals once.
void HistogramGauge::set_bins(int bins)
{
    bins = qBound(1, bins, 1000);
    if (m_bins == bins)
        return;
    m_bins = bins;
    emit bins_changed();
    schedule_refresh_view();
}

// Takes the results whole or not at all: if A and B are requested and only A arrives, neither is
// stored. The refresh is scheduled in either case.
void HistogramGauge::add_results(const QStringList &channels, const ChannelResults &results)
{
    bool complete = true;
    for (const QString &channel : channels)
        if (!results.contains(channel) || !results.value(channel))
            complete = false; // a source lacking a requested channel gets no histogram
    if (complete) {
        for (const QString &channel : channels) {
            QList<ChannelColumn> columns = m_gauge_data.value(channel);
            append_channel_data(columns, results.value(channel));
            m_gauge_data.insert(channel, columns);
        }
    }
    schedule_refresh_view();
}

// Removes the first column with this source; one without a source compares as a default SourceRef.
void HistogramGauge::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_gauge_data.contains(channel)) {
        QList<ChannelColumn> columns = m_gauge_data.value(channel);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i]->source.value_or(SourceRef()) == source_ref) {
                columns.removeAt(i);
                break;
            }
        }
        // A channel with no columns left must go, because refresh_view() draws the first channel
        // in the map and would otherwise find nothing under it.
        if (columns.isEmpty())
            m_gauge_data.remove(channel);
        else
            m_gauge_data.insert(channel, columns);
    }
    schedule_refresh_view();
}

// m_view_order lists every view made, so deletion runs over it. Both containers are emptied, or
// later lookups by source would return deleted views.
void HistogramGauge::clear_views()
{
    for (HistogramView *view : std::as_const(m_view_order)) {
        view->setParentItem(nullptr);
        delete view;
    }
    m_view_order.clear();
    m_views.clear();
}

// Discards the views and makes new ones, one per column of the first channel only. A single column
// takes its override colour, or the highlight colour without one; several take the lap colour of
// their source.
void HistogramGauge::refresh_view()
{
    clear_views();
    if (!m_gauge_data.isEmpty()) {
        const QList<ChannelColumn> columns = m_gauge_data.value(m_gauge_data.keys().first());
        const bool simple = columns.size() == 1;
        for (const ChannelColumn &column : columns) {
            const SourceRef source = column->source.value_or(SourceRef());
            const GaugeOverrides overrides = select_overrides(*column, QStringLiteral("Channel"));
            auto *view = new HistogramView(m_hist, clock());
            view->set_channel_data(column);
            view->set_color(simple ? overrides.base_color.value_or(HIGHLIGHT_COLOR) : lap_color(source));
            view->set_multi_select_alpha(MULTI_SELECT_ALPHA);
            view->set_highlight_color(HIGHLIGHT_COLOR);
            view->set_simple_view(simple);
            view->set_bins(m_bins);
            // The size goes in before refresh_view(), which needs the height for the grid and the
            // size for the bars.
            view->setSize(m_hist->size());
            m_views.insert(source, view);
            m_view_order.append(view);
            view->refresh_view();
        }
    }
    emit views_changed();
}

QList<HistogramView *> HistogramGauge::views() const { return m_view_order; }

// A source without a view is ignored. The index refers to the samples of that source's column.
void HistogramGauge::update_data_index(const SourceRef &source_ref, int index)
{
    if (HistogramView *view = m_views.value(source_ref))
        view->update_data_index(index);
}

void HistogramGauge::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    if (HistogramView *view = m_views.value(source_ref))
        view->update_data(appended_count, remove_count);
}

void HistogramGauge::clear_data(const SourceRef &) { schedule_refresh_view(); }

// The title takes the bottom tenth: in a gauge 200 high it is 20 high and starts at 180.
void HistogramGauge::place_title()
{
    const double h = height() * 0.1;
    m_title_label->setPosition(QPointF(0, height() - h));
    m_title_label->setSize(QSizeF(width(), h));
}

void HistogramGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size())
        return;
    // Must come before refresh_view(), since new views copy their size from m_hist.
    m_hist->setSize(new_geometry.size());
    place_title();
    update();
    refresh_view(); // at once: the bars follow the size
}

QSGNode *HistogramGauge::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGRectangleNode *>(old_node);
    // With no area there is nothing to fill, so the old rectangle is freed and no node is
    // returned.
    if (width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // The window makes the node so that it fits the rendering backend in use. Later calls reuse it
    // and update only its size and colour.
    if (!node)
        node = window()->createRectangleNode();
    node->setRect(QRectF(0, 0, width(), height()));
    node->setColor(to_qcolor(BACKGROUND_COLOR));
    return node;
}

} // namespace brimla
