import QtQuick
import Brimla.App
import Brimla.Views

// The venues a user raced at, 15 a page, as track rows (SelectableTrackViewItem); a tap
// fires `track_selected` with the venue's URI. Its owner either sets `brimla_connection`,
// `track_manager` and `user`, or sets `parent_screen` and starts `request_attr_ev`, which
// copies the three from it.
ListViewBase {
    id: root

    property var parent_screen: null
    // true: the signed-in user's own list; false: another user's; null until set.
    property var is_user_account: null
    property alias brimla_connection: controller.brimla_connection
    property alias track_manager: controller.track_manager
    property alias user: controller.user
    readonly property alias venue_list: controller.venue_list
    readonly property alias _next_page_uri: controller._next_page_uri
    readonly property alias controller: controller
    readonly property alias request_attr_ev: poll

    signal track_selected(string uri)
    signal loaded()

    _recycleview_viewclass: track_row
    _recycleview_viewclass_height: 100
    _recycle_boxlayout_spacing: 5
    _empty_list_notice: root.is_user_account === true ? "As you participate in race events, your list of tracks will appear here"
                      : root.is_user_account === false ? "This racer has not participated at any race tracks" : ""
    loading: controller.loading === undefined ? null : controller.loading
    // Handed over rather than bound: the base clears `loading_error` itself whenever `loading`
    // turns true, which would end a binding.
    Connections {
        target: controller
        function onLoading_errorChanged() { root.loading_error = controller.loading_error }
    }
    more_content_to_load: controller._next_page_uri.length > 0
    show_empty_list_notice: controller.venue_list.length === 0 && controller.loading === false
    row_data: controller.rows.map(function(row) { return Object.assign({ "parent_manager": root }, row) })

    onReload_requested: controller.reload()
    onLoad_more_requested: controller.load_more()
    function reload() { controller.reload() }

    TracksListController {
        id: controller
        onLoaded: root.loaded()
    }

    Component {
        id: track_row
        SelectableTrackViewItem { selectable: false }
    }

    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const parent_ref = root.parent_screen
            if (!parent_ref || !parent_ref.brimla_connection || !parent_ref.track_manager || !parent_ref.user)
                return
            if (!root.brimla_connection || !root.track_manager || !root.user) {
                root.brimla_connection = parent_ref.brimla_connection
                root.track_manager = parent_ref.track_manager
                root.user = parent_ref.user
            } else {
                poll.stop()
            }
        }
    }
}
