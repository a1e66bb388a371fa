/*
 * Holds the points of a plot and turns the visible ones into runs or triangles. Changes to the
 * points or parameters go through request_draw, which signals once until draw() runs
 * create_drawing. LinePlot keeps the mapped points in m_drawn and their triangles in chunks, both
 * in the positions of the mapping m_made_at. A later draw either extends them at the ends or
 * rebuilds them, and update_transform then carries the stored positions to the current mapping.
 * Points are identified by running numbers, which are the index in m_points plus m_first_index.
 */
#include "uix/graph/line_plot.h"

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

bool missing(const QPointF &p) { return std::isnan(p.x()) || std::isnan(p.y()); }

std::optional<double> number_or_nothing(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || value.isNull() || !ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Positions per value along one axis (1 for an empty range) and the offset of the axis.
std::pair<double, double> axis_affine(double lo, double hi, bool log, double pos_lo, double pos_hi)
{
    if (log) {
        // A bound at or below 0 counts as logarithm 0, which keeps the result finite. For 10 to
        // 1000 on positions 0 to 200 the logarithms are 1 and 3, so the scale is 100 and the
        // offset -100; the value 100 lands at 2 * 100 - 100 = 100.
        lo = lo > 0 ? std::log10(lo) : 0;
        hi = hi > 0 ? std::log10(hi) : 0;
    }
    const double span = hi - lo;
    const double scale = (span != 0 && std::isfinite(span)) ? (pos_hi - pos_lo) / span : 1.0;
    return {scale, pos_lo - lo * scale};
}

} // namespace

// --- Plot ---

Plot::Plot(QObject *parent) : QObject(parent) {}

void Plot::set_points(std::vector<QPointF> points)
{
    m_points.assign(std::move(points));
    // Running numbers start again at 0, so the numbers LinePlot has stored no longer fit the
    // points; m_points_replaced forces the rebuild that discards them.
    m_first_index = 0;
    m_points_replaced = true;
    emit points_changed();
    request_draw();
}

void Plot::append_points(const std::vector<QPointF> &points)
{
    if (points.empty())
        return;
    for (const QPointF &p : points)
        m_points.push_back(p);
    emit points_changed();
    request_draw();
}

void Plot::drop_front(std::size_t count)
{
    count = std::min(count, m_points.size());
    if (count == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        m_points.pop_front();
    // Keeps the running number of each remaining point: after 30 of 100 points are dropped, index
    // 0 holds number 30. Both the thinning and the stored drawing rely on this.
    m_first_index += std::ptrdiff_t(count);
    emit points_changed();
    request_draw();
}

QList<QPointF> Plot::points_list() const
{
    QList<QPointF> list;
    list.reserve(qsizetype(m_points.size()));
    for (const QPointF &p : m_points)
        list << p;
    return list;
}

void Plot::set_points_list(const QList<QPointF> &points) { set_points(std::vector<QPointF>(points.begin(), points.end())); }

void Plot::set_color(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit color_changed();
}

void Plot::set_ymin(std::optional<double> value)
{
    if (m_ymin == value)
        return;
    m_ymin = value;
    emit ymin_changed();
}

void Plot::set_ymax(std::optional<double> value)
{
    if (m_ymax == value)
        return;
    m_ymax = value;
    emit ymax_changed();
}

QVariant Plot::ymin_variant() const { return m_ymin ? QVariant(*m_ymin) : QVariant(); }
QVariant Plot::ymax_variant() const { return m_ymax ? QVariant(*m_ymax) : QVariant(); }
void Plot::set_ymin_variant(const QVariant &value) { set_ymin(number_or_nothing(value)); }
void Plot::set_ymax_variant(const QVariant &value) { set_ymax(number_or_nothing(value)); }

void Plot::update(const PlotParams &params)
{
    if (m_params == params)
        return;
    m_params = params;
    request_draw();
}

void Plot::request_draw()
{
    if (m_draw_pending)
        return;
    // Set before the signal: if a slot calls draw() at once, the flag it clears must stay cleared,
    // or later requests would be swallowed.
    m_draw_pending = true;
    emit draw_requested();
}

void Plot::draw()
{
    // Cleared first, so a request raised while drawing is signalled again. m_points_replaced is
    // reset only after create_drawing, as rebuild_needed reads it too.
    m_draw_pending = false;
    emit clear_plot();
    create_drawing(m_points_replaced);
    m_points_replaced = false;
}

QPointF Plot::Mapping::map(const QPointF &point) const
{
    // A value without a logarithm becomes NaN, which passes through the sum below, so scan_to can
    // leave the point out.
    const double x = xlog ? (point.x() > 0 ? std::log10(point.x()) : std::nan("")) : point.x();
    const double y = ylog ? (point.y() > 0 ? std::log10(point.y()) : std::nan("")) : point.y();
    return QPointF(ax * x + bx, ay * y + by);
}

Plot::Mapping Plot::mapping() const
{
    const PlotParams &p = m_params;
    Mapping m;
    std::tie(m.ax, m.bx) = axis_affine(p.xmin, p.xmax, p.xlog, p.size.left, p.size.right);
    std::tie(m.ay, m.by) = axis_affine(p.ymin, p.ymax, p.ylog, p.size.bottom, p.size.top);
    m.xlog = p.xlog;
    m.ylog = p.ylog;
    return m;
}

graph::Window Plot::window() const
{
    return graph::visible_window(
        m_points.size(), [this](std::size_t i) { return m_points[i].x(); }, m_params.xmin, m_params.xmax);
}

template<typename Emit>
void Plot::walk(std::ptrdiff_t stride, std::ptrdiff_t from, std::ptrdiff_t to, bool &gap, Emit draw_point) const
{
    for (std::ptrdiff_t n = std::max(from, m_first_index); n <= to; ++n) {
        const QPointF &p = m_points[std::size_t(n - m_first_index)];
        // Tested before the stride, so a missing point that thinning would skip still breaks the
        // line: with stride 4 and number 6 missing, number 8 starts a new run. `gap` belongs to
        // the caller and carries a break over to a later walk.
        if (missing(p)) {
            gap = true;
            continue;
        }
        if (n % stride != 0)
            continue;
        draw_point(n, p, gap);
        gap = false;
    }
}

std::vector<graph::Run> Plot::iterate_points() const
{
    std::vector<graph::Run> runs;
    const graph::Window w = window();
    if (w.end < w.start)
        return runs;
    const Mapping m = mapping();
    bool gap = true;
    walk(graph::thinning_stride(w), w.start + m_first_index, w.end + m_first_index, gap,
         [&](std::ptrdiff_t, const QPointF &p, bool run_start) {
             if (run_start || runs.empty())
                 runs.emplace_back();
             runs.back().points.push_back(m.map(p));
         });
    return runs;
}

// --- LinePlot ---

LinePlot::LinePlot(QObject *parent) : Plot(parent) {}

void LinePlot::set_line_width(double width)
{
    if (!(width > 0) || m_line_width == width)
        return;
    m_line_width = width;
    // The width is built into the vertices, so the stored triangles cannot be reused.
    m_has_drawing = false;
    emit line_width_changed();
    request_draw();
}

bool LinePlot::rebuild_needed(const graph::Window &window, std::ptrdiff_t stride, const Mapping &now) const
{
    if (!m_has_drawing || m_points_replaced || stride != m_stride)
        return true;
    if (now.xlog != m_made_at.xlog || now.ylog != m_made_at.ylog)
        return true;
    // extend only moves forward: it cannot bring back points before the old start, nor remove
    // points past the new end.
    if (window.start + m_first_index < m_window_start || window.end + m_first_index < m_window_end)
        return true;
    // The transform stretches the line width and the joins along with the positions. Made at 2
    // positions per unit and shown at 2.02, kx is 1.01 and the line is 1% too wide across x. The
    // negated test also rebuilds on NaN.
    const double kx = now.ax / m_made_at.ax;
    const double ky = now.ay / m_made_at.ay;
    return !(std::abs(kx - 1) <= MAX_SCALE_DRIFT && std::abs(ky - 1) <= MAX_SCALE_DRIFT);
}

void LinePlot::create_drawing(bool points_replaced)
{
    const graph::Window w = window();
    const Mapping now = mapping();
    if (w.end < w.start) {
        m_drawn.clear();
        m_chunks.clear();
        m_has_drawing = false;
        update_transform(now);
        return;
    }
    const std::ptrdiff_t stride = graph::thinning_stride(w);
    if (points_replaced || rebuild_needed(w, stride, now))
        rebuild(w, stride);
    else
        extend(w);
    update_transform(now);
}

void LinePlot::rebuild(const graph::Window &window, std::ptrdiff_t stride)
{
    m_drawn.clear();
    m_chunks.clear();
    m_dirty_chunks.clear();
    m_next_seq = 0;
    // Must be set before scan_to, which maps points with it. m_scanned_to just before the window
    // makes the scan begin at its first point.
    m_made_at = mapping();
    m_stride = stride;
    m_window_start = window.start + m_first_index;
    m_window_end = window.end + m_first_index;
    m_scanned_to = m_window_start - 1;
    m_gap_pending = true;
    scan_to(m_window_end);
    remake_dirty();
    m_has_drawing = true;
    ++m_full_rebuilds;
}

void LinePlot::extend(const graph::Window &window)
{
    const std::ptrdiff_t start = window.start + m_first_index;
    // Points that left the window (or the data) at the front: the point after them starts the
    // line, so its segment and the join after it go.
    bool dropped = false;
    while (!m_drawn.empty() && m_drawn.front().index < start) {
        m_drawn.pop_front();
        dropped = true;
    }
    if (dropped && !m_drawn.empty()) {
        m_drawn.front().run_start = true;
        mark_dirty(m_drawn.front().seq);
        // The second point can lie in the next chunk, so it is marked on its own.
        if (m_drawn.size() > 1)
            mark_dirty(m_drawn[1].seq);
    }
    if (dropped && m_drawn.empty())
        m_chunks.clear();
    // Chunks whose points all left.
    const std::ptrdiff_t first_chunk = m_drawn.empty() ? m_next_seq / CHUNK_POINTS : m_drawn.front().seq / CHUNK_POINTS;
    for (auto it = m_chunks.begin(); it != m_chunks.end() && it->first < first_chunk;)
        it = m_chunks.erase(it);
    m_window_start = start;
    // When the window has jumped past the scanned points, those in between are skipped instead of
    // being added and dropped again.
    m_scanned_to = std::max(m_scanned_to, start - 1);
    m_window_end = window.end + m_first_index;
    scan_to(m_window_end);
    remake_dirty();
}

void LinePlot::scan_to(std::ptrdiff_t to)
{
    walk(m_stride, m_scanned_to + 1, to, m_gap_pending, [this](std::ptrdiff_t n, const QPointF &p, bool gap) {
        const QPointF pos = m_made_at.map(p);
        if (missing(pos))
            return; // a value a logarithmic axis cannot show
        const bool run_start = gap || m_drawn.empty();
        if (!run_start && m_drawn.back().pos == pos)
            return; // the same place again adds nothing
        // Only points that are kept take a seq, so the seqs in m_drawn are consecutive and an
        // entry's place is its seq less that of the front. remake_chunk depends on this. A new
        // point's join and segment belong to its own chunk, so earlier chunks stay as they are.
        m_drawn.push_back(Drawn{pos, run_start, m_next_seq++, n});
        mark_dirty(m_drawn.back().seq);
    });
    m_scanned_to = std::max(m_scanned_to, to);
}

void LinePlot::mark_dirty(std::ptrdiff_t seq) { m_dirty_chunks.push_back(seq / CHUNK_POINTS); }

void LinePlot::remake_dirty()
{
    std::sort(m_dirty_chunks.begin(), m_dirty_chunks.end());
    m_dirty_chunks.erase(std::unique(m_dirty_chunks.begin(), m_dirty_chunks.end()), m_dirty_chunks.end());
    for (std::ptrdiff_t chunk : m_dirty_chunks)
        remake_chunk(chunk);
    m_dirty_chunks.clear();
}

void LinePlot::remake_chunk(std::ptrdiff_t chunk)
{
    if (m_drawn.empty()) {
        m_chunks.erase(chunk);
        return;
    }
    const std::ptrdiff_t front = m_drawn.front().seq;
    // Turns the chunk's seqs into places in m_drawn. If chunks held 10 points, with front seq 13
    // and m_next_seq 27, chunk 1 would cover places 0 to 6 and chunk 2 places 7 to 13.
    const std::ptrdiff_t first = std::max(chunk * CHUNK_POINTS, front) - front;
    const std::ptrdiff_t last = std::min((chunk + 1) * CHUNK_POINTS, m_next_seq) - front; // exclusive
    if (first >= last) {
        m_chunks.erase(chunk);
        return;
    }
    Chunk &c = m_chunks[chunk];
    c.vertices.clear();
    for (std::ptrdiff_t k = first; k < last; ++k) {
        const Drawn &d = m_drawn[std::size_t(k)];
        if (d.run_start || k == 0)
            continue;
        // May belong to the chunk before, which is how the line stays joined across chunks. No
        // `before` is given when prev starts a run, so no join is made across a gap.
        const Drawn &prev = m_drawn[std::size_t(k - 1)];
        std::optional<QPointF> before;
        if (!prev.run_start && k >= 2)
            before = m_drawn[std::size_t(k - 2)].pos;
        graph::tessellate_step(before, prev.pos, d.pos, m_line_width, c.vertices);
    }
    c.serial = ++m_serial;
}

std::vector<graph::Run> LinePlot::drawn_runs() const
{
    std::vector<graph::Run> runs;
    for (const Drawn &d : m_drawn) {
        if (d.run_start || runs.empty())
            runs.emplace_back();
        runs.back().points.emplace_back(m_transform.kx * d.pos.x() + m_transform.tx,
                                        m_transform.ky * d.pos.y() + m_transform.ty);
    }
    return runs;
}

void LinePlot::update_transform(const Mapping &now)
{
    Transform t;
    // With old = a0 * v + b0 and new = a * v + b, new is k * old + (b - k * b0) where k = a / a0.
    // After a scroll from offset 10 to 4 at scale 2, k is 1 and the shift -6: the value 5 moves
    // from 20 to 14.
    t.kx = now.ax / m_made_at.ax;
    t.tx = now.bx - t.kx * m_made_at.bx;
    t.ky = now.ay / m_made_at.ay;
    t.ty = now.by - t.ky * m_made_at.by;
    m_transform = t;
}

} // namespace brimla
