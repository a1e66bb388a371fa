#pragma once

#include "core/track/track_map.h"
#include "gauge/base/base_gauge.h"
#include "gauge_kinds/per_lap_gauge.h"
#include "views/tracks/track_map_view.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// One lap's positions as the track map reads them: the lap's "Position" column, or its
// "Latitude" and "Longitude" columns taken pairwise (cut to the shorter one). The columns are the
// dashboard's own and are only read.
struct TrackmapLapPath
{
    SourceRef source;
    ChannelColumn position;
    ChannelColumn latitude;
    ChannelColumn longitude;

    std::size_t size() const;
    // The sample's point; nothing for an empty sample.
    std::optional<GeoPoint> at(std::size_t index) const;
};

// The track map (gauge type "Track Map", TrackmapGauge.qml on this class): the outline of the
// track the shown laps were driven on, every lap's path (plain in the lap's colour or coloured by
// the "Heat" channel with a legend) and one marker per lap at its current sample.
//
// The track is found from the laps' median position among the tracks of the track manager
// within 10 km, preferring the tracks the user chose before (preferences "analysis_map" /
// "track_selections", shared by every track map) and the one configured under "Track" /
// "track_id". Zoom comes from the option buttons, the mouse wheel or a pinch, within
// [MIN_ZOOM, MAX_ZOOM]; while zoomed in above FOLLOW_ZOOM the view keeps the marker that moved
// last at its centre, moved once per frame at most.
class TrackmapGaugeBase : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double zoom_scale READ zoom_scale WRITE set_zoom_scale NOTIFY zoom_scale_changed)
    Q_PROPERTY(QVariant current_track READ current_track_variant NOTIFY current_track_changed)
    Q_PROPERTY(bool unknown_track READ unknown_track NOTIFY unknown_track_changed)
    Q_PROPERTY(bool simple_view READ simple_view NOTIFY simple_view_changed)
    // The parts of the QML face: the map, the container it moves in, the legend's slot.
    Q_PROPERTY(brimla::TrackMapView *track_view READ track_view WRITE set_track_view NOTIFY track_view_changed)
    Q_PROPERTY(QQuickItem *transform_container READ transform_container WRITE set_transform_container NOTIFY transform_container_changed)
    Q_PROPERTY(QQuickItem *legend_slot READ legend_slot WRITE set_legend_slot NOTIFY legend_slot_changed)

public:
    static constexpr double MIN_ZOOM = 1.0;
    static constexpr double MAX_ZOOM = 10.0;
    static constexpr double ZOOM_STEP = 0.1;
    static constexpr double FOLLOW_ZOOM = 1.01;
    static constexpr double PINCH_FACTOR = 5e-09;
    static inline const QString NO_TRACK_SELECTED_MSG = QStringLiteral("No track selected");
    static inline const QString PREF_SECTION = QStringLiteral("analysis_map");
    static inline const QString PREF_OPTION = QStringLiteral("track_selections");
    static inline const QString POSITION_CHANNEL = QStringLiteral("Position");
    static inline const QString HEAT_SECTION = QStringLiteral("Heat");
    static inline const QString TRACK_SECTION = QStringLiteral("Track");

    explicit TrackmapGaugeBase(QQuickItem *parent = nullptr);
    ~TrackmapGaugeBase() override;

    // --- the host contract ---
    void destroy_gauge() override;
    QList<QQuickItem *> create_option_buttons() override;
    void refresh_view() override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;

    Q_INVOKABLE void on_center_map();
    Q_INVOKABLE void on_zoom_in();
    Q_INVOKABLE void on_zoom_out();

    QStringList get_pref_track_selections() const;
    void set_pref_track_selections(const QStringList &ids);
    std::optional<QString> get_selected_trackmap_id() const;

    // The track selection; answers the centre it used, or nothing.
    std::optional<GeoPoint> _auto_select_trackmap();
    // The median latitude and longitude of the held positions (upper median), or nothing.
    std::optional<GeoPoint> _get_map_center();

    double zoom_scale() const { return m_zoom_scale; }
    void set_zoom_scale(double zoom);
    const std::optional<TrackMap> &current_track() const { return m_current_track; }
    QVariant current_track_variant() const;
    bool unknown_track() const { return m_unknown_track; }
    bool simple_view() const;

    TrackMapView *track_view() const { return m_track_view; }
    void set_track_view(TrackMapView *view);
    QQuickItem *transform_container() const { return m_container; }
    void set_transform_container(QQuickItem *container);
    QQuickItem *legend_slot() const { return m_legend_slot; }
    void set_legend_slot(QQuickItem *slot);

    // --- state, for tests ---
    QQuickItem *heat_legend() const { return m_legend; }
    QQuickItem *zoom_in_button() const { return m_zoom_in; }
    QQuickItem *zoom_out_button() const { return m_zoom_out; }
    const QList<TrackmapLapPath> &lap_paths() const { return m_paths; }
    static QString path_key(const SourceRef &source) { return source.to_string(); }

signals:
    void zoom_scale_changed();
    void current_track_changed();
    void unknown_track_changed();
    void simple_view_changed();
    void track_view_changed();
    void transform_container_changed();
    void legend_slot_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void wheelEvent(QWheelEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    // The position form of the held columns; nothing when it cannot be built.
    std::optional<QList<TrackmapLapPath>> _reload_latlong_paths_view() const;
    std::optional<TrackMap> _find_trackmap(const QList<TrackMap> &nearby, const QStringList &saved) const;
    void _select_track(const TrackMap &track);
    void _update_track_sizes();
    void _update_zoom_buttons();
    void translate_view();
    void set_unknown_track(bool unknown);
    void show_heat_legend(double minimum, double maximum, const QString &title);
    void on_settings();
    UserPrefs *prefs() const;

    LapColumns m_columns;
    QList<TrackmapLapPath> m_paths;
    bool m_has_paths = false;
    double m_zoom_scale = MIN_ZOOM;
    std::optional<TrackMap> m_current_track;
    bool m_unknown_track = false;
    QPointer<TrackMapView> m_track_view;
    QPointer<QQuickItem> m_container;
    QPointer<QQuickItem> m_legend_slot;
    QPointer<QQuickItem> m_legend;
    std::unique_ptr<QQmlComponent> m_legend_component;
    QPointer<QQuickItem> m_zoom_in;
    QPointer<QQuickItem> m_zoom_out;
    QPointF m_follow_target;
    std::unique_ptr<ClockTrigger> m_follow_trigger;
    // Pinch: the held touches in press order, their distance when the second went down and the
    // delta applied last.
    QList<int> m_touch_ids;
    QHash<int, QPointF> m_touch_points;
    double m_pinch_start = 0.0;
    double m_pinch_delta = 0.0;
};

} // namespace brimla
