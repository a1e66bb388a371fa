import QtQuick
import Brimla.App
import Brimla.Uix

// The live list of the Events tab: each event with streaming devices as a header row and one
// row per streaming event device, kept current by the live connection's streaming report.
ListViewBase {
    id: root

    property alias brimla_connection: controller.brimla_connection
    property alias track_manager: controller.track_manager
    readonly property alias controller: controller
    readonly property alias live_eventdevices_list: controller.rows

    signal event_selected(string uri)
    signal user_selected(string uri)
    signal eventdevice_selected(string uri)

    _recycleview_viewclass: "LiveEventViewItem"
    _recycleview_viewclass_height: null
    _recycle_boxlayout_spacing: 0
    _empty_list_notice: "No live events"
    padding: mobile ? [10, -5, 10, 10] : [15, -5, 15, 10]
    loading: controller.loading
    show_empty_list_notice: controller.show_empty_list_notice
    row_data: controller.rows.map(function(row) { return Object.assign({ "parent_manager": root }, row) })

    onReload_requested: controller.refresh_livestreams(false, true)

    function refresh_livestreams(silent_refresh, has_streaming_devices) {
        controller.refresh_livestreams(!!silent_refresh, has_streaming_devices === undefined ? true : has_streaming_devices)
    }

    LiveEventListController {
        id: controller
    }
}
