#pragma once

#include "core/geo/geo_point.h"
#include "core/theme/color_scheme.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace brimla {

// Spherical Mercator: x is the longitude in radians, y = ln(tan(pi/4 + lat/2)). Latitudes are
// clamped to the projection's range (about +-85.05 degrees), so every finite point projects; a
// coordinate that is not a number is logged and its y is 0.
namespace track_projection {
constexpr double MAX_LATITUDE = 85.0511287798066;
QPointF project(const GeoPoint &point);
} // namespace track_projection

class Point
{
public:
    double x = 0.0;
    double y = 0.0;
    Point() = default;
    Point(double px, double py) : x(px), y(py) {}
};

class MarkerPoint : public Point
{
public:
    explicit MarkerPoint(const Rgba &c = {1.0, 1.0, 1.0, 1.0}) : color(c) {}
    Rgba color;
};

// One path of the map: the kept points in projected coordinates (radians, not shifted: the
// drawing shifts them by the frame's minimum at every fit), its colour, and how many given points
// each kept point stands for (heat values are per given point).
class TrackPath
{
public:
    TrackPath() = default;
    TrackPath(QList<QPointF> p, const Rgba &c, double scale) : path(std::move(p)), color(c), path_scale(scale) {}
    QList<QPointF> path;
    Rgba color;
    double path_scale = 0.0;
    bool line = false; // drawn as a plain line by the last full redraw (appendable)
};

// What one full redraw puts on screen, in local pixels with the origin at the bottom left and y
// upward; the item converts once into its own coordinates.
struct TrackMapScene
{
    struct Stroke
    {
        QList<QPointF> points;
        double width = 1.0;
        Rgba color;
        bool closed = false;
    };
    // The strokes of one layer are tessellated into one mesh; `serial` changes when they do.
    struct Layer
    {
        QString key; // "outline", "path:<key>", "markers"
        QList<Stroke> strokes;
        quint64 serial = 0;
    };
    struct Icon
    {
        enum Kind { StartFinish, Sector };
        Kind kind = StartFinish;
        QPointF bottom_left;
        double size = 0.0;
        Rgba tint;
    };
    struct Label
    {
        QString text;
        QPointF bottom_left;
        QSizeF size;
        double font_size = 0.0;
    };
    struct Ring
    {
        QPointF center;
        double radius = 0.0;
        double width = 0.0;
        Rgba color;
    };
    QList<Layer> layers; // outline, then the paths; markers are `rings`
    QList<Icon> icons;
    QList<Label> labels;
    QList<Ring> rings;
};

// The geometry of a track map view without a window: the shared frame of projected points, the
// outline, paths, heat values and markers, the fit into the view's box, and the scene a full
// redraw draws. Every batch of points extends the frame; when a batch extends it past what the
// last fit covered, the whole drawing is fitted again, so earlier paths stay where the outline is.
class TrackMapModel
{
public:
    static constexpr double MIN_DISTANCE_BETWEEN_POINTS = 2e-06;
    static constexpr int MIN_PADDING = 1;
    static constexpr double DEFAULT_TARGET_WIDTH_SCALE = 0.04;
    static constexpr double DEFAULT_TRACK_WIDTH_SCALE = 0.01;
    static constexpr double DEFAULT_MARKER_WIDTH_SCALE = 0.015;
    static constexpr double DEFAULT_PATH_WIDTH_SCALE = 0.002;
    static constexpr double DEFAULT_HEAT_WIDTH_SCALE = 0.01;
    static constexpr int HEAT_MAP_WIDTH_STEP = 5;

    // Looks of the drawing (the view's properties).
    bool simplified_view = false;
    double heat_min = 0.0;
    double heat_max = 100.0;
    std::optional<GeoPoint> start_point;
    Rgba start_point_color{0.0, 1.0, 0.0, 1.0};
    std::optional<GeoPoint> finish_point;
    Rgba finish_point_color{1.0, 0.0, 0.0, 1.0};
    QList<GeoPoint> sector_points;
    Rgba sector_point_color{1.0, 1.0, 0.0, 1.0};
    Rgba track_color{0.5, 0.5, 0.5, 1.0};
    double marker_scale = 1.0;
    double target_scale = 1.0;
    // Measures the sector-number text at a font size (the item measures with its font).
    std::function<QSizeF(const QString &, double)> measure_text;

    void set_size(QSizeF size) { m_size = size; }
    QSizeF size() const { return m_size; }

    // Each answers true when the drawing must be fitted again (the frame grew past the last fit).
    void setTrackPoints(const QList<GeoPoint> &points);
    void add_path(const QString &key, const QList<GeoPoint> &points, const Rgba &color);
    // False when nothing was appended; `refit` tells when the new points left the fitted frame.
    bool append_path(const QString &key, const QList<GeoPoint> &points, bool *refit = nullptr);
    void remove_points_from_path(const QString &key, int count);
    const TrackPath *get_path(const QString &key) const;
    bool remove_path(const QString &key);
    bool clear_path(const QString &key);
    void clear_paths();
    QStringList path_keys() const { return m_path_order; }

    void add_heat_values(const QString &key, const QList<double> &values);
    void remove_heat_values(const QString &key) { m_heat.remove(key); }
    void clear_heat_values() { m_heat.clear(); }

    void add_marker(const QString &key, const Rgba &color);
    bool remove_marker(const QString &key);
    void clear_markers();
    const MarkerPoint *get_marker(const QString &key) const;
    QStringList marker_keys() const { return m_marker_order; }
    // Moves a drawn marker (to the point, when given); answers its local pixel position (upward)
    // or nothing for a key without a drawn marker.
    std::optional<QPointF> update_marker(const QString &key, const std::optional<GeoPoint> &point);

    // The fit (`_update_map`): ratio and offsets from the frame, then every point to pixels.
    void update_map();
    // The full redraw (`_draw_current_map`) into a new scene.
    TrackMapScene draw_current_map();
    // The scene of the last full redraw with the markers at their current places.
    const TrackMapScene &scene() const { return m_scene; }
    void redraw_markers();

    double ratio() const { return m_ratio; }
    double width_offset() const { return m_width_offset; }
    double height_offset() const { return m_height_offset; }
    std::optional<QPointF> frame_min() const { return m_min; }
    std::optional<QPointF> frame_max() const { return m_max; }
    // Projected point (unshifted) to local pixels (upward), truncated like the fitted points.
    QPointF to_pixels(QPointF projected) const;
    // The same without truncation (icons, markers).
    QPointF to_pixels_exact(QPointF projected) const;

    static Rgba heat_color(double value, double heat_min, double heat_max);

private:
    struct Thinning
    {
        QPointF last;
        double sum = 0.0;
    };
    struct PathEntry
    {
        TrackPath path;
        std::optional<Thinning> record;
        QList<QPointF> scaled;
        quint64 serial = 0;
    };
    struct MarkerEntry
    {
        MarkerPoint marker;
        std::optional<QPointF> projected;
        bool drawn = false;
    };

    QList<QPointF> thin(const QList<GeoPoint> &points, std::optional<Thinning> &record) const;
    // Extends the frame by the batch; true when it now reaches past the last fit.
    bool extend_frame(const QList<QPointF> &batch);
    void rebuild_frame();
    void scale_path(PathEntry &entry);
    void draw_heat_band(const PathEntry &entry, const QList<double> &values, double &width,
                        QList<TrackMapScene::Stroke> &strokes) const;
    TrackMapScene::Ring marker_ring(const MarkerEntry &entry) const;

    QSizeF m_size;
    std::optional<QPointF> m_min, m_max;         // running bounds of every projected point
    std::optional<QPointF> m_fit_min, m_fit_max; // the bounds the last fit used
    double m_ratio = 0.0, m_width_offset = 0.0, m_height_offset = 0.0;
    std::optional<QList<GeoPoint>> m_outline;
    QList<QPointF> m_outline_projected;
    QList<QPointF> m_outline_scaled;
    quint64 m_outline_serial = 0;
    QStringList m_path_order;
    QHash<QString, PathEntry> m_paths;
    QHash<QString, QList<double>> m_heat;
    QStringList m_marker_order;
    QHash<QString, MarkerEntry> m_markers;
    quint64 m_serial = 0;
    TrackMapScene m_scene;
};

} // namespace brimla
