#pragma once

#include "core/tracks/track_manager.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The logic of the track picker (TracksBrowser.qml draws it): the regions offered ("Nearby"
// first when tracks lie near `current_location`), the rows listed for the region and the search
// text, the choice of track ids, and the update check against the service.
class TracksBrowserBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool multi_select READ multi_select WRITE set_multi_select NOTIFY multi_select_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QVariant current_location READ current_location WRITE set_current_location NOTIFY current_location_changed)
    Q_PROPERTY(QStringList selected_tracks_ids READ selected_tracks_ids WRITE set_selected_tracks_ids NOTIFY selected_tracks_ids_changed)
    Q_PROPERTY(QObject *should_update_view READ should_update_view NOTIFY should_update_view_changed)
    // What the view shows.
    Q_PROPERTY(QStringList regions READ regions NOTIFY regions_changed)
    Q_PROPERTY(QVariantList track_rows READ track_rows NOTIFY track_rows_changed)
    Q_PROPERTY(QString notice READ notice NOTIFY notice_changed)
    Q_PROPERTY(bool controls_enabled READ controls_enabled NOTIFY controls_enabled_changed)
    Q_PROPERTY(bool updating READ updating NOTIFY updating_changed)

public:
    static inline const QString NEARBY = QStringLiteral("Nearby");
    static inline const QString NO_TRACKS = QStringLiteral("No tracks found - try checking for updates");

    explicit TracksBrowserBase(QQuickItem *parent = nullptr);

    bool multi_select() const { return m_multi_select; }
    void set_multi_select(bool on);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    QVariant current_location() const;
    void set_current_location(const QVariant &point);
    void set_current_location(const std::optional<GeoPoint> &point);
    QStringList selected_tracks_ids() const { return m_selected; }
    void set_selected_tracks_ids(const QStringList &ids);
    QObject *should_update_view() const { return m_track_manager.data(); }
    QStringList regions() const { return m_regions; }
    QVariantList track_rows() const { return m_rows; }
    QStringList row_ids() const { return m_row_ids; }
    QString notice() const { return m_notice; }
    bool controls_enabled() const { return m_controls_enabled; }
    bool updating() const { return m_updating; }

    // The ids listed for a region and a search text (the list's refresh, without the view).
    QStringList track_ids_for(const QString &region, const QString &search) const;
    // Fills the list for the region shown and the search text (`_refresh_track_list`).
    Q_INVOKABLE void _refresh_track_list(const QString &region, const QString &search);
    // The tap on a row, or a URI reported by a caller (`on_track_selected`).
    Q_INVOKABLE void handle_track_selected(const QString &uri);
    // Sets the choice from outside: track records (map form) or ids.
    Q_INVOKABLE void update_selected_tracks(const QVariantList &tracks);
    // The "Update" button: refreshes the store from the service.
    Q_INVOKABLE void on_update_check();
    // The ids of the store's last region filter.
    Q_INVOKABLE QStringList loadAll(const QVariant &unused = QVariant()) const;

signals:
    void multi_select_changed();
    void track_manager_changed();
    void current_location_changed();
    void selected_tracks_ids_changed();
    void should_update_view_changed();
    void regions_changed();
    void track_rows_changed();
    void notice_changed();
    void controls_enabled_changed();
    void updating_changed();
    // Events of the picker.
    void track_selected(const QString &uri);
    void selected_tracks_updated(const QStringList &ids);
    void searching();
    // To the view: select these rows in the list / deselect every row / focus the search field.
    void select_rows(const QList<int> &rows);
    void deselect_all_rows();
    void focus_search();
    // The update check: progress for the status view, then the outcome.
    void update_progress(const QVariant &count, const QVariant &total, const QVariant &message);
    void update_processing();
    void update_finished(bool ok);

private:
    void _update_view();
    void _init_regions_list();
    void _init_tracks_list(const QStringList &ids);
    void _set_view_disabled(bool disabled);
    QStringList _get_nearby_tracks() const;

    bool m_multi_select = false;
    QPointer<TrackManager> m_track_manager;
    std::optional<GeoPoint> m_current_location;
    QStringList m_selected;
    QStringList m_regions;
    QVariantList m_rows;
    QStringList m_row_ids;
    QString m_notice;
    bool m_controls_enabled = true;
    bool m_updating = false;
};

} // namespace brimla
