import QtQuick
import Brimla.Views
import Brimla.Gauge

// The track-map gauge's "Track" tab: the track picker, one track at a time; the chosen track's id
// is the section's "track_id". The picker starts around the map's last centre.
BaseGaugeCustomizationView {
    id: root

    readonly property alias browser: browser

    function tracks_chosen(ids) {
        if (!ids || ids.length === 0) {
            console.warn("TrackCustomizationView: no track selected")
            return
        }
        root.gauge_config.set_value("track_id", ids[0])
    }

    onGauge_configChanged: {
        if (!root.has_gauge_config)
            return
        const center = root.gauge_config.value("last_center")
        if (center !== undefined && center !== null)
            browser.current_location = center.to_variant_list ? center.to_variant_list() : center
    }

    TracksBrowser {
        id: browser
        objectName: "tracks_browser"
        anchors.fill: parent
        multi_select: false
        track_manager: root.track_manager
        onSelected_tracks_updated: ids => root.tracks_chosen(ids)
    }
}
