/*
 * Turns a track store into what a track picker shows and keeps the resulting choice of ids. Once a
 * manager is set and the component is complete, the region list is built; the view then asks for a
 * region and search text, and the matching ids become rows. Taps and outside selections both end
 * in one id list, announced by signals. Almost every step depends on the manager, which is held
 * through a QPointer and therefore tested for null before use.
 */
#include "tracks_browser_base.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "race_track_view.h"
#include "track_map_view.h"

namespace brimla {

namespace {

// The id of a track is the last "/"-separated segment of its URI.
QString id_of_uri(const QString &uri) { return uri.section(QLatin1Char('/'), -1); }

} // namespace

TracksBrowserBase::TracksBrowserBase(QQuickItem *parent) : QQuickItem(parent)
{
    // Emitting `track_selected` and calling `handle_track_selected` directly thus have the same
    // effect on the choice.
    connect(this, &TracksBrowserBase::track_selected, this, &TracksBrowserBase::handle_track_selected);
}

void TracksBrowserBase::set_multi_select(bool on)
{
    if (m_multi_select == on)
        return;
    m_multi_select = on;
    emit multi_select_changed();
}

void TracksBrowserBase::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
    // `should_update_view` returns the same pointer as `track_manager`, so both properties change
    // together.
    emit should_update_view_changed();
    // A browser declared in QML builds its view once all its properties are set, so that a
    // location given beside the store counts whatever the order of the two.
    if (m_track_manager && isComponentComplete())
        _update_view();
}

void TracksBrowserBase::componentComplete()
{
    // The base call comes first because it marks the item complete. Until then the manager setter
    // only stores its value, which leaves the first build to the check below.
    QQuickItem::componentComplete();
    if (m_track_manager)
        _update_view();
}

QVariant TracksBrowserBase::current_location() const
{
    if (!m_current_location)
        return QVariant();
    return QVariantList{m_current_location->latitude, m_current_location->longitude};
}

void TracksBrowserBase::set_current_location(const QVariant &point) { set_current_location(geo_point_from_variant(point)); }

void TracksBrowserBase::set_current_location(const std::optional<GeoPoint> &point)
{
    m_current_location = point;
    emit current_location_changed();
}

void TracksBrowserBase::set_selected_tracks_ids(const QStringList &ids)
{
    // The comparison respects order: going from [a, b] to [b, a] counts as a change and is
    // signalled.
    if (m_selected == ids)
        return;
    m_selected = ids;
    emit selected_tracks_ids_changed();
}

QStringList TracksBrowserBase::_get_nearby_tracks() const
{
    QStringList ids;
    if (!m_track_manager || !m_current_location)
        return ids;
    for (const TrackMap &t : m_track_manager->find_nearby_tracks(*m_current_location))
        ids.append(t.track_id);
    return ids;
}

void TracksBrowserBase::_update_view()
{
    _init_regions_list();
}

void TracksBrowserBase::_init_regions_list()
{
    QStringList entries;
    if (m_track_manager) {
        // "Nearby" is offered only if the lookup finds something; without a location it returns an
        // empty list, so the entry is left out.
        if (!_get_nearby_tracks().isEmpty())
            entries.append(NEARBY);
        for (const Region &r : m_track_manager->regions())
            entries.append(r.name);
    }
    m_regions = entries;
    emit regions_changed(); // the view shows the first entry, which refreshes the list
}

QStringList TracksBrowserBase::track_ids_for(const QString &region, const QString &search) const
{
    if (!m_track_manager)
        return {};
    QStringList ids = region == NEARBY ? _get_nearby_tracks() : m_track_manager->filter_tracks_by_region(region);
    // The name search narrows the ids already chosen by region. Text made only of blanks counts as
    // no search.
    if (!search.trimmed().isEmpty())
        ids = m_track_manager->filter_tracks_by_name(search, ids);
    return ids;
}

void TracksBrowserBase::_refresh_track_list(const QString &region, const QString &search)
{
    if (!m_track_manager)
        return;
    _init_tracks_list(track_ids_for(region, search));
}

void TracksBrowserBase::_set_view_disabled(bool disabled)
{
    // The field stores the opposite of the argument: a second call with true finds false == false
    // and emits nothing.
    if (m_controls_enabled == !disabled)
        return;
    m_controls_enabled = !disabled;
    emit controls_enabled_changed();
}

void TracksBrowserBase::_init_tracks_list(const QStringList &ids)
{
    _set_view_disabled(true);
    m_rows.clear();
    m_row_ids.clear();
    // This clears only the highlighting in the view; `m_selected` is not touched here.
    emit deselect_all_rows();
    if (ids.isEmpty()) {
        m_notice = NO_TRACKS;
        emit notice_changed();
        emit track_rows_changed();
        _set_view_disabled(false);
        emit focus_search();
        return;
    }
    m_notice.clear();
    emit notice_changed();
    for (const QString &id : ids) {
        const auto track = m_track_manager->get_track_by_id(id);
        // An id the store can't resolve is skipped in both lists, which keeps `m_rows[i]` and
        // `m_row_ids[i]` on the same track. `update_selected_tracks` relies on that.
        if (!track)
            continue;
        m_rows.append(QVariantMap{{QStringLiteral("track"), track_to_variant(track)},
                                  {QStringLiteral("track_id"), id},
                                  {QStringLiteral("manager"), QVariant::fromValue<QObject *>(this)},
                                  {QStringLiteral("uri"), track->URI.isEmpty() ? id : track->URI}});
        m_row_ids.append(id);
    }
    emit track_rows_changed();
    _set_view_disabled(false);
}

void TracksBrowserBase::handle_track_selected(const QString &uri)
{
    const QString id = id_of_uri(uri);
    QStringList choice = m_selected;
    // With multi-select, tapping b turns [a, b] into [a], and tapping it again restores it. In
    // single mode a tap on b turns [a] into [b], while tapping the chosen track again keeps it.
    if (m_multi_select && choice.contains(id)) {
        choice.removeAll(id);
    } else {
        if (!m_multi_select)
            choice.clear();
        if (!choice.contains(id))
            choice.append(id);
    }
    set_selected_tracks_ids(choice);
    emit selected_tracks_updated(m_selected);
}

void TracksBrowserBase::update_selected_tracks(const QVariantList &tracks)
{
    QStringList ids;
    for (const QVariant &t : tracks) {
        if (t.metaType().id() == QMetaType::QString) {
            ids.append(t.toString());
        } else if (const auto record = track_from_variant(t)) {
            ids.append(record->track_id);
        }
    }
    if (ids.isEmpty()) {
        emit deselect_all_rows();
        set_selected_tracks_ids({});
        emit selected_tracks_updated(m_selected);
        return;
    }
    QList<int> rows;
    for (qsizetype i = 0; i < m_row_ids.size(); ++i) {
        if (!ids.contains(m_row_ids[i]))
            continue;
        rows.append(int(i));
        handle_track_selected(m_rows[i].toMap().value(QStringLiteral("uri")).toString());
    }
    emit select_rows(rows);
    // The simulated taps above may have toggled ids off or kept just one. This assignment makes
    // the choice exactly the requested ids, including those with no row in the current list.
    set_selected_tracks_ids(ids);
    emit selected_tracks_updated(m_selected);
}

void TracksBrowserBase::on_update_check()
{
    if (!m_track_manager || m_updating)
        return;
    _set_view_disabled(true);
    // Raised before the refresh starts, so that a second call returns early until the answer
    // arrives.
    m_updating = true;
    emit updating_changed();
    QPointer<TracksBrowserBase> self(this);
    const ProgressCallback progress = progress_on_main_loop(this, [self](const QVariant &count, const QVariant &total,
                                                                         const QVariant &message) {
        emit self->update_progress(count, total, message);
    });
    const MainLoopAnswer answer = answer_on_main_loop(this, [self](bool ok, const QString &error) {
        if (ok)
            emit self->update_processing();
        else
            log_error("TracksBrowser: Error updating: {}", error);
        // Cleared before `update_finished`, so a directly connected handler can already start
        // another check.
        self->m_updating = false;
        emit self->updating_changed();
        emit self->update_finished(ok);
    });
    m_track_manager->refresh(progress, answer.success, answer.failure);
}

QStringList TracksBrowserBase::loadAll(const QVariant &) const
{
    return m_track_manager ? m_track_manager->get_track_ids_in_region() : QStringList();
}

} // namespace brimla
