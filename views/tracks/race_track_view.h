#pragma once

#include "core/track/track_map.h"
#include "core/tracks/track_manager.h"
#include "track_map_view.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// A track record given from QML: its map form (an object as the store keeps it) or null. A map
// that cannot be read is logged and counts as no track.
std::optional<TrackMap> track_from_variant(const QVariant &value);
QVariant track_to_variant(const std::optional<TrackMap> &track);

// One track record shown as a track map that fills the view: outline, sectors, start/finish and
// finish. Reference marks and map paths go to the map.
//
// The track is given as a record, or looked up by its venue address in `track_manager`: a venue
// the store does not hold yet is fetched in the background and shown when it arrives, so the
// lookup never blocks the view.
class RaceTrackView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant track READ track WRITE set_track NOTIFY track_changed)
    Q_PROPERTY(QColor track_color READ track_color WRITE set_track_color NOTIFY track_color_changed)
    Q_PROPERTY(bool simplified_view READ simplified_view WRITE set_simplified_view NOTIFY simplified_view_changed)
    Q_PROPERTY(brimla::TrackMapView *map READ map CONSTANT)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QString venue_uri READ venue_uri WRITE set_venue_uri NOTIFY venue_uri_changed)

public:
    explicit RaceTrackView(QQuickItem *parent = nullptr);

    QVariant track() const { return m_track; }
    void set_track(const QVariant &track);
    void set_track(const std::optional<TrackMap> &track);
    std::optional<TrackMap> track_record() const { return m_record; }
    QColor track_color() const { return m_map->track_color(); }
    void set_track_color(const QColor &color);
    bool simplified_view() const { return m_map->simplified_view(); }
    void set_simplified_view(bool on);
    TrackMapView *map() const { return m_map; }
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    QString venue_uri() const { return m_venue_uri; }
    void set_venue_uri(const QString &uri);

    Q_INVOKABLE void loadTrack(const QVariant &track);
    void initMap(const std::optional<TrackMap> &track);
    Q_INVOKABLE void remove_reference_mark(const QString &key);
    Q_INVOKABLE void add_reference_mark(const QString &key, const QColor &color);
    Q_INVOKABLE void update_reference_mark(const QString &key, const QVariant &point);
    Q_INVOKABLE void add_map_path(const QString &key, const QVariant &points, const QColor &color);
    Q_INVOKABLE void remove_map_path(const QString &key);
    Q_INVOKABLE void add_heat_values(const QString &key, const QList<double> &values);
    Q_INVOKABLE void remove_heat_values(const QString &key);
    Q_INVOKABLE void clear_heat_values();

signals:
    void track_changed();
    void track_color_changed();
    void simplified_view_changed();
    void track_manager_changed();
    void venue_uri_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void look_up_venue();

    TrackMapView *m_map = nullptr;
    QVariant m_track;
    std::optional<TrackMap> m_record;
    QPointer<TrackManager> m_track_manager;
    QString m_venue_uri;
    quint64 m_lookup = 0; // a late answer of an earlier lookup is dropped
};

} // namespace brimla
