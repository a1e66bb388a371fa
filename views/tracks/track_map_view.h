#pragma once

#include "track_map_model.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class Clock;
class ClockTrigger;

// Geographic points from QML: a [latitude, longitude] pair, or an object with `latitude` and
// `longitude`; anything else is no point.
std::optional<GeoPoint> geo_point_from_variant(const QVariant &value);
QList<GeoPoint> geo_points_from_variant(const QVariant &value);

// Draws race geometry from geographic points on the scene graph: the outline (closed), lap
// paths (open lines, plain or as heat bands), start/finish and sector icons, and round markers.
// Keys name one path, one heat list and one marker each.
class TrackMapView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool simplified_view READ simplified_view WRITE set_simplified_view NOTIFY simplified_view_changed)
    Q_PROPERTY(double heat_min READ heat_min WRITE set_heat_min NOTIFY heat_min_changed)
    Q_PROPERTY(double heat_max READ heat_max WRITE set_heat_max NOTIFY heat_max_changed)
    Q_PROPERTY(QVariant start_point READ start_point WRITE set_start_point NOTIFY start_point_changed)
    Q_PROPERTY(QColor start_point_color READ start_point_color WRITE set_start_point_color NOTIFY start_point_color_changed)
    Q_PROPERTY(QVariant finish_point READ finish_point WRITE set_finish_point NOTIFY finish_point_changed)
    Q_PROPERTY(QColor finish_point_color READ finish_point_color WRITE set_finish_point_color NOTIFY finish_point_color_changed)
    Q_PROPERTY(QVariantList sector_points READ sector_points WRITE set_sector_points NOTIFY sector_points_changed)
    Q_PROPERTY(QColor sector_point_color READ sector_point_color WRITE set_sector_point_color NOTIFY sector_point_color_changed)
    Q_PROPERTY(QColor track_color READ track_color WRITE set_track_color NOTIFY track_color_changed)
    Q_PROPERTY(double marker_scale READ marker_scale WRITE set_marker_scale NOTIFY marker_scale_changed)
    Q_PROPERTY(double target_scale READ target_scale WRITE set_target_scale NOTIFY target_scale_changed)

public:
    static constexpr double REDRAW_TRIGGER = 0.2;

    explicit TrackMapView(QQuickItem *parent = nullptr);
    ~TrackMapView() override;

    bool simplified_view() const { return m_model.simplified_view; }
    void set_simplified_view(bool on);
    double heat_min() const { return m_model.heat_min; }
    void set_heat_min(double v);
    double heat_max() const { return m_model.heat_max; }
    void set_heat_max(double v);
    QVariant start_point() const;
    void set_start_point(const QVariant &point);
    void set_start_point(const std::optional<GeoPoint> &point);
    QColor start_point_color() const { return to_qcolor(m_model.start_point_color); }
    void set_start_point_color(const QColor &c);
    QVariant finish_point() const;
    void set_finish_point(const QVariant &point);
    void set_finish_point(const std::optional<GeoPoint> &point);
    QColor finish_point_color() const { return to_qcolor(m_model.finish_point_color); }
    void set_finish_point_color(const QColor &c);
    QVariantList sector_points() const;
    void set_sector_points(const QVariantList &points);
    void set_sector_points(const QList<GeoPoint> &points);
    QColor sector_point_color() const { return to_qcolor(m_model.sector_point_color); }
    void set_sector_point_color(const QColor &c);
    QColor track_color() const { return to_qcolor(m_model.track_color); }
    void set_track_color(const QColor &c);
    double marker_scale() const { return m_model.marker_scale; }
    void set_marker_scale(double v);
    double target_scale() const { return m_model.target_scale; }
    void set_target_scale(double v);

    // The outline; the frame starts again and the drawing is fitted at once.
    Q_INVOKABLE void setTrackPoints(const QVariant &points);
    void setTrackPoints(const QList<GeoPoint> &points);
    Q_INVOKABLE void redraw_track();
    Q_INVOKABLE void add_path(const QString &key, const QVariant &points, const QColor &color);
    void add_path(const QString &key, const QList<GeoPoint> &points, const Rgba &color);
    Q_INVOKABLE void append_path(const QString &key, const QVariant &points);
    void append_path(const QString &key, const QList<GeoPoint> &points);
    Q_INVOKABLE void remove_points_from_path(const QString &key, int count);
    // {path_scale, color, count} of the path, or null.
    Q_INVOKABLE QVariant get_path(const QString &key) const;
    const TrackPath *path(const QString &key) const { return m_model.get_path(key); }
    Q_INVOKABLE void remove_path(const QString &key);
    Q_INVOKABLE void clear_path(const QString &key);
    Q_INVOKABLE void clear_paths();
    Q_INVOKABLE void set_heat_range(double minimum, double maximum);
    Q_INVOKABLE void add_heat_values(const QString &key, const QList<double> &values);
    Q_INVOKABLE void remove_heat_values(const QString &key);
    Q_INVOKABLE void clear_heat_values();
    Q_INVOKABLE void add_marker(const QString &key, const QColor &color);
    void add_marker(const QString &key, const Rgba &color);
    Q_INVOKABLE void remove_marker(const QString &key);
    Q_INVOKABLE void clear_markers();
    // {x, y, color} of the marker, or null.
    Q_INVOKABLE QVariant get_marker(const QString &key) const;
    const MarkerPoint *marker(const QString &key) const { return m_model.get_marker(key); }
    // Moves a drawn marker to the point (or only resizes it for null) and answers its position in
    // the parent item's coordinates, or null for a key without a drawn marker.
    Q_INVOKABLE QVariant update_marker(const QString &key, const QVariant &point);
    std::optional<QPointF> update_marker(const QString &key, const std::optional<GeoPoint> &point);

    const TrackMapModel &model() const { return m_model; }

signals:
    void simplified_view_changed();
    void heat_min_changed();
    void heat_max_changed();
    void start_point_changed();
    void start_point_color_changed();
    void finish_point_changed();
    void finish_point_color_changed();
    void sector_points_changed();
    void sector_point_color_changed();
    void track_color_changed();
    void marker_scale_changed();
    void target_scale_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *) override;

private:
    void _trigger_redraw();
    void _update_map();
    void _draw_current_map();
    void _draw_current_markers();
    void prepare_images();

    TrackMapModel m_model;
    ClockTrigger *m_redraw_trigger = nullptr;
    // Prepared on the GUI thread for the render thread: tinted icons and sector numbers.
    QList<QImage> m_icon_images;
    QList<QImage> m_label_images;
    quint64 m_images_serial = 0;
    quint64 m_rings_serial = 1;
};

} // namespace brimla
