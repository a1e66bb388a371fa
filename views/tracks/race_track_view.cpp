/*
 * Keeps one track in two forms, the variant that QML reads and the parsed record that is drawn,
 * and passes the record's points to a child map item. Each change of track goes through
 * set_track() or loadTrack(), which renew both forms and the map before track_changed is emitted.
 * A venue lookup feeds the same path, either at once from the manager's answer or later from its
 * callback. Marks, paths and heat values go straight to the map and do not touch the track.
 */
#include "race_track_view.h"

#include "core/util/logger.h"
#include "uix/theme/theme.h"

#include <QJsonObject>

namespace brimla {

std::optional<TrackMap> track_from_variant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    QJsonObject object;
    if (value.metaType() == QMetaType::fromType<QJsonObject>())
        object = value.toJsonObject();
    else if (value.canConvert<QVariantMap>())
        object = QJsonObject::fromVariantMap(value.toMap());
    // An empty object, or a value that is neither an object nor convertible to a map, counts as no
    // track and is not logged.
    if (object.isEmpty())
        return std::nullopt;
    try {
        return TrackMap::from_dict(object);
    } catch (const TrackMapError &e) {
        log_warning("RaceTrackView: Could not read track: {}", e.text());
        return std::nullopt;
    }
}

QVariant track_to_variant(const std::optional<TrackMap> &track)
{
    if (!track)
        return QVariant();
    return track->to_dict().toVariantMap();
}

RaceTrackView::RaceTrackView(QQuickItem *parent) : QQuickItem(parent), m_map(new TrackMapView(this))
{
    // A colour given by the creator or a widget rule replaces the theme's.
    m_map->set_track_color(Theme::colors().primary_color);
}

void RaceTrackView::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // The map stays at the view's origin, so passing on the size is enough to fill the view.
    m_map->setSize(new_geometry.size());
}

void RaceTrackView::set_track(const QVariant &track)
{
    // An equal record is neither parsed nor drawn again; loadTrack() leaves out this test and so
    // can force a reload.
    if (m_track == track && m_track.isValid() == track.isValid())
        return;
    m_track = track;
    m_record = track_from_variant(track);
    initMap(m_record);
    emit track_changed();
}

// Goes by way of the variant so that the `track` property keeps its map form; the record is then
// parsed back from it.
void RaceTrackView::set_track(const std::optional<TrackMap> &track) { set_track(track_to_variant(track)); }

void RaceTrackView::loadTrack(const QVariant &track)
{
    m_track = track;
    m_record = track_from_variant(track);
    initMap(m_record);
    emit track_changed();
}

void RaceTrackView::initMap(const std::optional<TrackMap> &track)
{
    if (track) {
        m_map->setTrackPoints(track->map_points);
        m_map->set_sector_points(track->sector_points);
        m_map->set_start_point(track->start_finish_point);
        m_map->set_finish_point(track->finish_point);
    } else {
        // Each of the four parts is emptied, or the outline and marks of the previous track would
        // stay on the map.
        m_map->setTrackPoints(QList<GeoPoint>());
        m_map->set_sector_points(QList<GeoPoint>());
        m_map->set_start_point(std::optional<GeoPoint>());
        m_map->set_finish_point(std::optional<GeoPoint>());
    }
}

void RaceTrackView::set_track_color(const QColor &color)
{
    if (m_map->track_color() == color)
        return;
    m_map->set_track_color(color);
    emit track_color_changed();
}

void RaceTrackView::set_simplified_view(bool on)
{
    if (m_map->simplified_view() == on)
        return;
    m_map->set_simplified_view(on);
    // The setter is followed by an explicit redraw, so the new mode shows before the signal goes
    // out.
    m_map->redraw_track();
    emit simplified_view_changed();
}

void RaceTrackView::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
    // QML may set the manager and the venue address in either order. Each setter tries the lookup,
    // and the first one finds the other value missing and stops.
    look_up_venue();
}

void RaceTrackView::set_venue_uri(const QString &uri)
{
    if (m_venue_uri == uri)
        return;
    m_venue_uri = uri;
    emit venue_uri_changed();
    look_up_venue();
}

void RaceTrackView::look_up_venue()
{
    // Counted up before the early return, so clearing the address also outdates a pending answer.
    // If lookup 1 is still running when the address changes, m_lookup becomes 2 and the answer
    // carrying 1 is dropped.
    const quint64 lookup = ++m_lookup;
    if (!m_track_manager || m_venue_uri.isEmpty())
        return;
    // The answer may come after the view is destroyed; the guarded pointer is then null and the
    // callback returns.
    QPointer<RaceTrackView> self(this);
    const QString uri = m_venue_uri;
    const auto known = m_track_manager->get_track_by_venue_uri(uri, [self, lookup](const std::optional<TrackMap> &track) {
        if (!self || self->m_lookup != lookup || !track)
            return;
        self->set_track(track);
    });
    if (known)
        set_track(known);
    else
        set_track(QVariant());
}

void RaceTrackView::remove_reference_mark(const QString &key) { m_map->remove_marker(key); }

void RaceTrackView::add_reference_mark(const QString &key, const QColor &color)
{
    // An existing mark keeps its colour and its position; a second call with another colour
    // changes nothing.
    if (!m_map->marker(key))
        m_map->add_marker(key, color);
}

void RaceTrackView::update_reference_mark(const QString &key, const QVariant &point)
{
    m_map->update_marker(key, geo_point_from_variant(point));
}

void RaceTrackView::add_map_path(const QString &key, const QVariant &points, const QColor &color)
{
    m_map->add_path(key, points, color);
}

void RaceTrackView::remove_map_path(const QString &key) { m_map->remove_path(key); }
void RaceTrackView::add_heat_values(const QString &key, const QList<double> &values) { m_map->add_heat_values(key, values); }
void RaceTrackView::remove_heat_values(const QString &key) { m_map->remove_heat_values(key); }
void RaceTrackView::clear_heat_values() { m_map->clear_heat_values(); }

} // namespace brimla
