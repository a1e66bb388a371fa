import QtQuick
import Brimla.App

// The feed of the home tab's HOME page: it hands its inputs to HomeFeedListView and relays
// the list's events; a track row's choice is relayed as `venue_selected`.
Item {
    id: root

    property var brimla_connection: null
    property var track_manager: null
    property var user: null
    property var event_list: null
    property var venue_list: null
    property int max_preview_items: 5
    property var preferred_region: null
    readonly property alias home_feed_list_view: feed

    signal user_selected(string uri)
    signal event_selected(string uri)
    signal eventdevice_selected(string uri)
    signal venue_selected(string uri)
    signal more_tracks()
    signal more_events()
    signal more_live()

    HomeFeedListView {
        id: feed
        objectName: "home_feed_list_view"
        anchors.fill: parent
        brimla_connection: root.brimla_connection
        track_manager: root.track_manager
        user: root.user
        event_list: root.event_list
        venue_list: root.venue_list
        max_preview_items: root.max_preview_items
        preferred_region: root.preferred_region
        onUser_selected: (uri) => root.user_selected(uri)
        onEvent_selected: (uri) => root.event_selected(uri)
        onEventdevice_selected: (uri) => root.eventdevice_selected(uri)
        onVenue_selected: (uri) => root.venue_selected(uri)
        onTrack_selected: (uri) => root.venue_selected(uri)
        onMore_tracks: root.more_tracks()
        onMore_events: root.more_events()
        onMore_live: root.more_live()
    }
}
