import QtQuick
import Brimla.App
import Brimla.Uix

// The users someone follows, 15 a page, as UserViewItem rows; a tap fires `user_selected`
// with the user's URI. Its owner either sets `brimla_connection` and `friendships_uri`, or
// sets `parent_screen` and starts `request_attr_ev`, which copies the two from it.
// `reload()` reads the list again from its first page.
ListViewBase {
    id: root

    // 15 (UserListController.PAGE_SIZE).
    readonly property int page_size: controller.page_size
    property var parent_screen: null
    property alias brimla_connection: controller.brimla_connection
    property alias friendships_uri: controller.friendships_uri
    readonly property alias friendships_list: controller.friendships_list
    readonly property alias _next_page_uri: controller._next_page_uri
    readonly property alias controller: controller
    readonly property alias request_attr_ev: poll

    signal user_selected(string uri)
    signal loaded()

    _recycleview_viewclass: "UserViewItem"
    _recycleview_viewclass_height: 60
    _empty_list_notice: "Not following anyone"
    _recycle_boxlayout_spacing: 5
    loading: controller.loading === undefined ? null : controller.loading
    more_content_to_load: controller._next_page_uri.length > 0
    show_empty_list_notice: controller.friendships_list.length === 0 && controller.loading === false
    row_data: controller.rows.map(function(row) { return Object.assign({ "parent_manager": root }, row) })

    onReload_requested: controller.reload()
    onLoad_more_requested: controller.load_more()
    function reload() { controller.reload() }

    UserListController {
        id: controller
        onLoaded: root.loaded()
        // Handed over rather than bound: the base clears `loading_error` itself whenever
        // `loading` turns true, which would end a binding.
        onLoading_errorChanged: root.loading_error = controller.loading_error
    }

    // Waits until the parent screen holds both, copies what the list lacks, then stops.
    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const parent_ref = root.parent_screen
            if (!parent_ref || !parent_ref.brimla_connection || !parent_ref.friendships_uri)
                return
            if (!root.brimla_connection || !root.friendships_uri) {
                root.friendships_uri = parent_ref.friendships_uri
                root.brimla_connection = parent_ref.brimla_connection
            } else {
                poll.stop()
            }
        }
    }
}
