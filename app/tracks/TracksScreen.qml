import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
import Brimla.App

// The "Tracks" tab: the track browser over the local store, under a panel that slides up to
// show one venue (its track row and the events held there) and slides away while the user
// searches. The frame sets `venue_uri` when a venue is chosen anywhere, else calls
// `show_search()`.
Item {
    id: root
    objectName: "tracks_screen"

    readonly property bool mobile: DialogSizing.is_mobile_platform
    readonly property var event_list_padding: root.mobile ? [10, 0, 10, 10] : [15, 0, 15, 10]

    property var brimla_connection: null
    property var track_manager: null
    property var settings: null
    property alias venue_uri: controller.venue_uri
    // Read by the events list's own poll; the screen hands each venue's address to it directly.
    property var events_uri: null
    // Whether the venue panel is up (showing a venue) or away (browsing).
    property bool panel_shown: false
    readonly property alias controller: controller
    readonly property alias track_browser: browser
    readonly property alias tracks_view: panel
    readonly property alias event_list: events
    // The tab's title: the name of the track shown.
    readonly property string tab_title: controller.track_name

    signal event_selected(string uri)
    signal user_selected(string uri)

    function show_search() { root.panel_shown = false }
    function _hide_search() { root.panel_shown = true }
    function _on_searching() {
        browser.update_selected_tracks([])
        root.show_search()
    }
    function _selected_tracks_updated(ids) {
        if (!ids || ids.length === 0)
            return
        const uri = controller.venue_uri_of_track(String(ids[0]))
        if (uri.length > 0)
            controller.venue_uri = uri
    }

    // The tab's label is the name of the track shown.
    function _follow_tab_title() {
        if (root.parent && root.parent.title !== undefined)
            root.parent.title = Qt.binding(function() { return controller.track_name.length > 0 ? controller.track_name : "Tracks" })
    }
    onParentChanged: root._follow_tab_title()
    Component.onCompleted: root._follow_tab_title()

    clip: true

    TracksScreenController {
        id: controller
        brimla_connection: root.brimla_connection
        track_manager: root.track_manager
        onVenue_uriChanged: {
            if (controller.venue_uri.length === 0) {
                root.show_search()
                return
            }
            root._hide_search()
        }
        onEvents_uriChanged: {
            events.events_uri = controller.events_uri
            if (controller.events_uri.length > 0)
                events.reload()
        }
    }

    TracksBrowser {
        id: browser
        objectName: "track_browser"
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        multi_select: false
        track_manager: root.track_manager
        onSelected_tracks_updated: function(ids) { root._selected_tracks_updated(ids) }
        onSearching: root._on_searching()
    }

    Rectangle {
        id: panel
        objectName: "tracks_view"
        width: root.width
        height: root.height - 50
        y: root.panel_shown ? 50 : root.height
        color: Theme.default_background_color
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutCubic } }

        // A touch on the panel brings it fully up before it is handled.
        TapHandler {
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: if (pressed) root._hide_search()
        }

        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            SelectableTrackViewItem {
                id: track_row
                objectName: "track_infoview"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                height: 100
                selectable: false
                interactive: false
                track: controller.track
            }
            EventListView {
                id: events
                objectName: "venue_event_list"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.width - 30
                height: parent.height - 110
                show_tracks: false
                is_user_events: false
                widget_parent_ref: root
                padding: root.event_list_padding
                brimla_connection: root.brimla_connection
                track_manager: root.track_manager
                onEvent_selected: (uri) => root.event_selected(uri)
                onUser_selected: (uri) => root.user_selected(uri)
            }
        }
    }
}
