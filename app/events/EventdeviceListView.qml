import QtQuick
import Brimla.App
import Brimla.Uix

// The competitors of an event: every page of its event devices as DeviceViewItem rows, the
// user's own entries editable, the rows of the devices streaming now marked live.
ListViewBase {
    id: root

    property var parent_manager: null
    property alias brimla_connection: controller.brimla_connection
    property alias event: controller.event
    readonly property alias eventdevices_list: controller.rows
    readonly property alias telemetry_eventdevice_ids: controller.telemetry_eventdevice_ids
    readonly property alias controller: controller

    signal eventdevice_selected(string uri)
    signal user_selected(string uri)

    _recycleview_viewclass: "DeviceViewItem"
    _recycleview_viewclass_height: 50
    _empty_list_notice: 'No competitors. Join the event by pressing "Join Event"'
    loading: controller.loading
    // Handed over rather than bound: the base clears `loading_error` itself whenever `loading`
    // turns true, which would end a binding.
    Connections {
        target: controller
        function onLoading_errorChanged() { root.loading_error = controller.loading_error }
    }
    more_content_to_load: false
    show_empty_list_notice: controller.show_empty_list_notice
    row_data: controller.rows.map(function(row) {
        return Object.assign({ "parent_manager": root.parent_manager ? root.parent_manager : root }, row)
    })

    onReload_requested: controller.reload()

    function reload() { controller.reload() }
    function is_user_device(device_id) { return controller.is_user_device(device_id) }

    EventdeviceListController {
        id: controller
    }
}
