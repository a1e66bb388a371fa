/*
 * Turns geographic points into a scene of strokes, icons, labels and rings in pixels. Points are
 * projected, gathered into a bounding frame (m_min, m_max), scaled by update_map() so that the
 * frame fits the view, and put into m_scene by draw_current_map(). append_path() shortens this:
 * while the new points stay inside the fitted frame, it extends the drawn stroke in place.
 * Removing or clearing paths and setting heat values change the stored data alone, so the scene
 * shows them after the next draw.
 */
#include "track_map_model.h"

#include "core/util/logger.h"
#include "uix/color/color_gradients.h"

#include <algorithm>
#include <cmath>

namespace brimla {

namespace track_projection {

// Mercator projection in radians, with y growing to the north. Latitude 0 gives log(tan(45°)) = 0
// and latitude 45 gives log(tan(67.5°)), about 0.88.
QPointF project(const GeoPoint &point)
{
    const double lon = point.longitude * M_PI / 180.0;
    double y = 0.0;
    if (std::isfinite(point.latitude)) {
        // The clamp keeps the tangent away from the poles, where it grows without bound.
        const double lat = std::clamp(point.latitude, -MAX_LATITUDE, MAX_LATITUDE) * M_PI / 180.0;
        y = std::log(std::tan(M_PI / 4.0 + lat / 2.0));
    } else {
        log_warning("TrackMapView: Failed to project point {} {}: {}", point.latitude, point.longitude,
                    QStringLiteral("latitude is not a number"));
    }
    // A longitude that is not finite becomes 0, as such a latitude does, so that no NaN can reach
    // the frame and spoil the scale.
    return {std::isfinite(lon) ? lon : 0.0, y};
}

} // namespace track_projection

namespace {

QList<QPointF> project_all(const QList<GeoPoint> &points)
{
    QList<QPointF> out;
    out.reserve(points.size());
    for (const GeoPoint &p : points)
        out.append(track_projection::project(p));
    return out;
}

} // namespace

// --- the frame ---

bool TrackMapModel::extend_frame(const QList<QPointF> &batch)
{
    for (const QPointF &p : batch) {
        if (!m_min) {
            m_min = p;
            m_max = p;
            continue;
        }
        m_min = QPointF(std::min(m_min->x(), p.x()), std::min(m_min->y(), p.y()));
        m_max = QPointF(std::max(m_max->x(), p.x()), std::max(m_max->y(), p.y()));
    }
    // Neither this batch nor an earlier one held a point, so there is nothing to fit.
    if (!m_min)
        return false;
    if (!m_fit_min)
        return true;
    // True when the frame has outgrown the one the present scale was made for. With a fit over x
    // from 0 to 10, a point at 4 needs no refit and one at 12 does. A moved minimum also shifts
    // the origin used by to_pixels_exact(), so pixels computed earlier would no longer agree.
    return m_min->x() < m_fit_min->x() || m_min->y() < m_fit_min->y() || m_max->x() > m_fit_max->x()
           || m_max->y() > m_fit_max->y();
}

// extend_frame() can only widen the frame, so shrinking it after a replaced outline or path means
// starting from empty. The fitted bounds stay until update_map() renews them.
void TrackMapModel::rebuild_frame()
{
    m_min.reset();
    m_max.reset();
    extend_frame(m_outline_projected);
    for (const QString &key : std::as_const(m_path_order))
        extend_frame(m_paths[key].path.path);
}

QPointF TrackMapModel::to_pixels_exact(QPointF projected) const
{
    // Pixels are measured from the frame's minimum corner, or from zero while there is no frame.
    const QPointF origin = m_min.value_or(QPointF());
    return {m_width_offset + (projected.x() - origin.x()) * m_ratio,
            m_height_offset + (projected.y() - origin.y()) * m_ratio};
}

QPointF TrackMapModel::to_pixels(QPointF projected) const
{
    const QPointF p = to_pixels_exact(projected);
    // Outline and path points go to whole pixels; icons and markers use the exact form, so they
    // move without steps.
    return {std::trunc(p.x()), std::trunc(p.y())};
}

// Fits the frame into the view and centres it. For a view of 220 x 120, a padding of 10 and an
// extent of 2 x 0.5, the ratios are 100 and 200. The smaller one is taken so that both directions
// fit, and the offsets become (220 - 200) / 2 = 10 and (120 - 50) / 2 = 35.
void TrackMapModel::update_map()
{
    const double width = m_size.width();
    const double height = m_size.height();
    const double map_width = width - 2 * MIN_PADDING;
    const double map_height = height - 2 * MIN_PADDING;
    const QPointF extent = (m_min && m_max) ? *m_max - *m_min : QPointF();
    const double width_ratio = extent.x() > 0 ? map_width / extent.x() : 0.0;
    const double height_ratio = extent.y() > 0 ? map_height / extent.y() : 0.0;
    // A single point has no extent, gets ratio 0 and lands in the centre. The lower bound of 0
    // covers a view smaller than its padding, where the ratio would be negative and mirror the
    // map.
    m_ratio = std::max(0.0, std::min(width_ratio, height_ratio));
    m_height_offset = (height - m_ratio * extent.y()) / 2.0;
    m_width_offset = (width - m_ratio * extent.x()) / 2.0;
    // Remembers what this scale was made for; extend_frame() compares against it.
    m_fit_min = m_min;
    m_fit_max = m_max;

    // The cached pixels depend on ratio, offsets and origin, so the outline and every path are
    // computed again before drawing.
    m_outline_scaled.clear();
    for (const QPointF &p : std::as_const(m_outline_projected))
        m_outline_scaled.append(to_pixels(p));
    for (PathEntry &entry : m_paths)
        scale_path(entry);
    draw_current_map();
}

void TrackMapModel::scale_path(PathEntry &entry)
{
    entry.scaled.clear();
    entry.scaled.reserve(entry.path.path.size());
    for (const QPointF &p : std::as_const(entry.path.path))
        entry.scaled.append(to_pixels(p));
}

// --- outline and paths ---

void TrackMapModel::setTrackPoints(const QList<GeoPoint> &points)
{
    m_outline = points;
    m_outline_projected = project_all(points);
    // The frame starts again from what is drawn: the new outline and the paths kept so far.
    rebuild_frame();
    update_map();
}

// Drops points that lie too close together. The record is read and written, so a later call with
// the same record continues where this one stopped. Without a record the first point is kept and
// starts one.
QList<QPointF> TrackMapModel::thin(const QList<GeoPoint> &points, std::optional<Thinning> &record) const
{
    QList<QPointF> kept;
    for (const GeoPoint &g : points) {
        const QPointF p = track_projection::project(g);
        if (!record) {
            record = Thinning{p, 0.0};
            kept.append(p);
            continue;
        }
        const QPointF d = p - record->last;
        // Adds each skipped point's distance from the last kept one, not the step between
        // neighbours. With a threshold of 10 and points at 0, 4 and 8 on a line, the sum runs 4,
        // then 12, and the point at 8 is kept.
        record->sum += std::hypot(d.x(), d.y());
        if (record->sum < MIN_DISTANCE_BETWEEN_POINTS)
            continue;
        kept.append(p);
        record->last = p;
        record->sum = 0.0;
    }
    return kept;
}

void TrackMapModel::add_path(const QString &key, const QList<GeoPoint> &points, const Rgba &color)
{
    std::optional<Thinning> record;
    QList<QPointF> kept = thin(points, record);
    // Input points per kept point: 100 points thinned to 25 give 4.0. draw_heat_band() steps
    // through the heat values by this amount, because those belong to the points before thinning.
    const double scale = kept.isEmpty() ? 0.0 : double(points.size()) / double(kept.size());
    // A replaced path keeps its place in the drawing order, and the heat values stored under its
    // key stay too.
    if (!m_paths.contains(key))
        m_path_order.append(key);
    PathEntry entry;
    entry.path = TrackPath(kept, color, scale);
    m_paths.insert(key, entry);
    // The frame covers what is drawn now (a replaced path leaves no extent behind).
    rebuild_frame();
    update_map();
}

// Answers whether the scene changed. `refit` tells the caller whether the whole map was rescaled
// or just this path's layer grew.
bool TrackMapModel::append_path(const QString &key, const QList<GeoPoint> &points, bool *refit)
{
    if (refit)
        *refit = false;
    auto it = m_paths.find(key);
    if (it == m_paths.end() || points.isEmpty())
        return false;
    // The flag is set when the path was last drawn as a plain line. A path not drawn yet, hidden
    // by the simplified view or shown as a heat band has no stroke to extend.
    if (!it->path.line) {
        log_warning("Trackmap: cannot append path for {}", key);
        return false;
    }
    // A path emptied by clear_path starts a fresh thinning; otherwise it goes on from its record,
    // or from its last kept point.
    if (!it->record && !it->path.path.isEmpty())
        it->record = Thinning{it->path.path.last(), 0.0};
    // The record is updated even if no point is kept, so small steps spread over many calls still
    // add up to a kept point.
    const QList<QPointF> kept = thin(points, it->record);
    if (kept.isEmpty())
        return false;
    const bool grew = extend_frame(kept);
    it->path.path.append(kept);
    if (grew) {
        if (refit)
            *refit = true;
        // Rescales and redraws everything, the appended points included, which is why they must
        // not also be appended to the scaled list below.
        update_map();
        return true;
    }
    for (const QPointF &p : kept)
        it->scaled.append(to_pixels(p));
    // Extend the drawn line in place: no refit, no full redraw.
    const QString layer_key = QStringLiteral("path:") + key;
    for (TrackMapScene::Layer &layer : m_scene.layers) {
        if (layer.key != layer_key || layer.strokes.isEmpty())
            continue;
        for (const QPointF &p : kept)
            layer.strokes.first().points.append(to_pixels(p));
        // A new serial marks this layer as changed while the other layers keep theirs.
        layer.serial = ++m_serial;
    }
    return true;
}

void TrackMapModel::remove_points_from_path(const QString &key, int count)
{
    auto it = m_paths.find(key);
    if (it == m_paths.end() || count <= 0)
        return;
    // Capped at the path's length. Projected points, scaled points and the drawn stroke lose the
    // same number from the front, so their indices stay in step. The frame is not shrunk here.
    const qsizetype n = std::min<qsizetype>(count, it->path.path.size());
    it->path.path.remove(0, n);
    it->scaled.remove(0, std::min<qsizetype>(n, it->scaled.size()));
    if (!it->path.line)
        return;
    const QString layer_key = QStringLiteral("path:") + key;
    for (TrackMapScene::Layer &layer : m_scene.layers) {
        if (layer.key != layer_key || layer.strokes.isEmpty())
            continue;
        QList<QPointF> &line = layer.strokes.first().points;
        line.remove(0, std::min<qsizetype>(n, line.size()));
        layer.serial = ++m_serial;
    }
}

// The pointer leads into the stored paths, so do not hold it across a call that adds or removes
// one.
const TrackPath *TrackMapModel::get_path(const QString &key) const
{
    auto it = m_paths.constFind(key);
    return it == m_paths.constEnd() ? nullptr : &it->path;
}

// The frame keeps the removed path's extent until the next setTrackPoints() or add_path() rebuilds
// it.
bool TrackMapModel::remove_path(const QString &key)
{
    if (!m_paths.remove(key))
        return false;
    m_path_order.removeAll(key);
    m_heat.remove(key);
    return true;
}

// The entry stays with its colour, its place in the order and its line flag, so append_path() can
// fill it again. Without the record's reset, the first new point would be measured from a point
// that is gone.
bool TrackMapModel::clear_path(const QString &key)
{
    auto it = m_paths.find(key);
    if (it == m_paths.end())
        return false;
    it->path.path.clear();
    it->scaled.clear();
    it->record.reset();
    m_heat.remove(key);
    return true;
}

void TrackMapModel::clear_paths()
{
    // A copy, because remove_path() changes m_path_order during the loop.
    const QStringList keys = m_path_order;
    for (const QString &key : keys)
        remove_path(key);
}

void TrackMapModel::add_heat_values(const QString &key, const QList<double> &values)
{
    m_heat.insert(key, values);
}

// --- markers ---

void TrackMapModel::add_marker(const QString &key, const Rgba &color)
{
    // Adding an existing key again keeps its drawing order but replaces the entry, so its position
    // is lost and it counts as not drawn.
    if (!m_markers.contains(key))
        m_marker_order.append(key);
    MarkerEntry entry;
    entry.marker = MarkerPoint(color);
    m_markers.insert(key, entry);
}

bool TrackMapModel::remove_marker(const QString &key)
{
    if (!m_markers.remove(key))
        return false;
    m_marker_order.removeAll(key);
    return true;
}

void TrackMapModel::clear_markers()
{
    m_markers.clear();
    m_marker_order.clear();
}

const MarkerPoint *TrackMapModel::get_marker(const QString &key) const
{
    auto it = m_markers.constFind(key);
    return it == m_markers.constEnd() ? nullptr : &it->marker;
}

TrackMapScene::Ring TrackMapModel::marker_ring(const MarkerEntry &entry) const
{
    // The size follows the view's height; the lower bound keeps it above zero while the view has
    // no height.
    const double m = std::max(0.01, DEFAULT_MARKER_WIDTH_SCALE * m_size.height() * marker_scale);
    // A marker without a position sits at the pixel of the frame's minimum corner.
    const QPointF local = entry.projected ? to_pixels_exact(*entry.projected)
                                          : QPointF(m_width_offset, m_height_offset);
    return {local, m, m, entry.marker.color};
}

std::optional<QPointF> TrackMapModel::update_marker(const QString &key, const std::optional<GeoPoint> &point)
{
    auto it = m_markers.find(key);
    // A marker added since the last redraw_markers() is not drawn yet, and its update is refused
    // with no value.
    if (it == m_markers.end() || !it->drawn)
        return std::nullopt;
    if (point) {
        // The projected position is kept apart from the marker's x and y, so the ring follows
        // later refits. Those two are relative to the frame's origin at this moment, or 0 when
        // there is no frame.
        it->projected = track_projection::project(*point);
        const QPointF origin = m_min.value_or(*it->projected);
        it->marker.x = it->projected->x() - origin.x();
        it->marker.y = it->projected->y() - origin.y();
    }
    redraw_markers();
    return marker_ring(*it).center;
}

// Builds the rings anew in the order the markers were added and marks each as drawn, which opens
// it to update_marker().
void TrackMapModel::redraw_markers()
{
    m_scene.rings.clear();
    for (const QString &key : std::as_const(m_marker_order)) {
        MarkerEntry &entry = m_markers[key];
        entry.drawn = true;
        m_scene.rings.append(marker_ring(entry));
    }
}

// --- drawing ---

Rgba TrackMapModel::heat_color(double value, double low, double high)
{
    // A value of 15 between 10 and 20 gives 0.5. Equal bounds divide by zero, and the result,
    // infinite or NaN, is replaced by 0.
    double heat = (value - low) / (high - low);
    if (!std::isfinite(heat))
        heat = 0.0;
    static const HeatColorGradient gradient;
    return gradient.get_color_value(heat);
}

void TrackMapModel::draw_heat_band(const PathEntry &entry, const QList<double> &values, double &width,
                                   QList<TrackMapScene::Stroke> &strokes) const
{
    const QList<QPointF> &p = entry.scaled;
    if (p.isEmpty())
        return;
    const double s = entry.path.path_scale;
    auto heat_of = [&](double v) {
        const double h = (v - heat_min) / (heat_max - heat_min);
        return std::isfinite(h) ? h : 0.0;
    };
    static const HeatColorGradient gradient;
    TrackMapScene::Stroke run;
    run.width = width;
    double run_heat = 0.0;
    bool complete = true;
    double index = 0.0;
    for (qsizetype j = 0; j < p.size(); ++j, index += s) {
        // The running index is cut to a whole number: with a path scale of 2.5, points 0 to 3 read
        // values 0, 2, 5 and 7.
        const qsizetype vi = qsizetype(index);
        if (vi >= values.size()) {
            // The values have run out, so the rest of the path is left undrawn.
            complete = false;
            break;
        }
        const double heat = heat_of(values[vi]);
        if (j == 0) {
            run_heat = heat;
            run.points.append(p[0]);
            continue;
        }
        if (heat != run_heat) {
            run.color = gradient.get_color_value(run_heat);
            strokes.append(run);
            // The new stroke starts at the previous point; otherwise a gap would show at each
            // change of colour.
            run.points = {p[j - 1]};
            run_heat = heat;
        }
        run.points.append(p[j]);
    }
    // The last run has no change of heat after it to close it, so it is added here.
    if (!run.points.isEmpty()) {
        run.color = gradient.get_color_value(run_heat);
        strokes.append(run);
    }
    // `width` belongs to the caller: a band drawn to its end makes the next one narrower, so that
    // both remain visible along the same line.
    if (complete)
        width -= HEAT_MAP_WIDTH_STEP;
}

TrackMapScene TrackMapModel::draw_current_map()
{
    TrackMapScene scene;
    const double height = m_size.height();

    TrackMapScene::Layer outline;
    outline.key = QStringLiteral("outline");
    outline.serial = ++m_serial;
    if (!m_outline_scaled.isEmpty())
        outline.strokes.append({m_outline_scaled, std::max(1.0, DEFAULT_TRACK_WIDTH_SCALE * height), track_color, true});
    scene.layers.append(outline);

    // Cleared for every path first, so under the simplified view append_path() finds no path
    // marked as a drawn line.
    for (const QString &key : std::as_const(m_path_order))
        m_paths[key].path.line = false;

    if (!simplified_view) {
        // The first band is the widest because later ones are drawn over it. Three complete heat
        // paths get the base width plus two steps, plus one step, and the base width.
        double band = DEFAULT_HEAT_WIDTH_SCALE * height + double(m_paths.size() - 1) * HEAT_MAP_WIDTH_STEP;
        for (const QString &key : std::as_const(m_path_order)) {
            PathEntry &entry = m_paths[key];
            TrackMapScene::Layer layer;
            layer.key = QStringLiteral("path:") + key;
            layer.serial = ++m_serial;
            const QList<double> heat = m_heat.value(key);
            if (!heat.isEmpty()) {
                draw_heat_band(entry, heat, band, layer.strokes);
            } else {
                // A lap is an open line: its end is not joined back to its start.
                layer.strokes.append(
                    {entry.scaled, std::max(1.0, DEFAULT_PATH_WIDTH_SCALE * height), entry.path.color, false});
                entry.path.line = true;
            }
            scene.layers.append(layer);
        }

        const double t = DEFAULT_TARGET_WIDTH_SCALE * height * target_scale;
        auto icon_at = [&](const GeoPoint &g, const Rgba &tint) {
            // An icon is placed by its corner, so half its size is taken off to centre it on the
            // point.
            const QPointF c = to_pixels_exact(track_projection::project(g));
            scene.icons.append({TrackMapScene::Icon::StartFinish, c - QPointF(t / 2, t / 2), t, tint});
        };
        if (GeoPoint::is_valid(start_point))
            icon_at(*start_point, start_point_color);
        if (GeoPoint::is_valid(finish_point))
            icon_at(*finish_point, finish_point_color);
        for (qsizetype i = 0; i < sector_points.size(); ++i) {
            const QString text = QString::number(i + 1).rightJustified(2, QLatin1Char(' '));
            const double font_size = 0.8 * t;
            // Without a measuring function the text is taken as a square of 1.2 times the font
            // size: an icon size of 20 gives a font of 16 and a box of 19.2.
            const QSizeF ts = measure_text ? measure_text(text, font_size) : QSizeF(font_size * 1.2, font_size * 1.2);
            const QPointF c = to_pixels_exact(track_projection::project(sector_points[i]));
            const QPointF corner = c - QPointF(ts.width() / 2, ts.height() / 2);
            scene.icons.append({TrackMapScene::Icon::Sector, corner, t, sector_point_color});
            scene.labels.append(
                {text, corner + QPointF(0.1 * ts.width(), -0.05 * ts.height()), ts, font_size});
        }
    }
    // Stored before the markers are drawn, since redraw_markers() writes its rings into m_scene
    // and the local scene has none.
    m_scene = scene;
    redraw_markers();
    return m_scene;
}

} // namespace brimla
