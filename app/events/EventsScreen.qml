import QtQuick
import QtQuick.Layouts
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The Events tab: "Live" (event devices streaming now, grouped under their events), "Recent"
// (events that started before the tab was built) and "Upcoming" (events that start after).
Item {
    id: root
    objectName: "events_screen"

    property var brimla_connection: null
    property var track_manager: null
    property var main_screen_reference: null
    property string current_screen: ""
    // The dated lists read the events of the active profile's service.
    property string events_uri: recent_list.controller.default_events_uri()
    readonly property var live_eventdevices_list: live_list.controller.live_eventdevices_list
    readonly property var request_attr_ev: poll
    readonly property var live_list: live_list
    readonly property var recent_list: recent_list
    readonly property var upcoming_list: upcoming_list

    signal event_selected(string uri)
    signal eventdevice_selected(string uri)
    signal user_selected(string uri)
    signal venue_selected(string uri)

    readonly property var _pages: ["live", "recent", "upcoming"]

    function switch_to(name) {
        const index = root._pages.indexOf(name)
        if (index < 0) {
            console.error("EventsScreen: unknown events type " + name)
            return
        }
        pages.currentIndex = index
    }
    function on_enter() { poll.start() }

    onBrimla_connectionChanged: {
        live_list.brimla_connection = root.brimla_connection
        recent_list.brimla_connection = root.brimla_connection
        upcoming_list.brimla_connection = root.brimla_connection
    }
    onTrack_managerChanged: {
        live_list.track_manager = root.track_manager
        recent_list.track_manager = root.track_manager
        upcoming_list.track_manager = root.track_manager
    }
    onCurrent_screenChanged: {
        if (root.current_screen === "recent")
            recent_list.request_attr_ev.start()
        else if (root.current_screen === "upcoming")
            upcoming_list.request_attr_ev.start()
    }

    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const frame = root.main_screen_reference
            if (!frame || !frame.brimla_connection || !frame.track_manager)
                return
            if (!root.brimla_connection || !root.track_manager) {
                root.brimla_connection = frame.brimla_connection
                root.track_manager = frame.track_manager
            } else {
                poll.stop()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        clip: true

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 50
            Layout.maximumHeight: 50
            Layout.margins: 10
            spacing: 5
            EventsScreenIconButton {
                objectName: "events_live_button"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: Icons.fa("caret-square-right")
                active: root.current_screen === "live"
                live: root.live_eventdevices_list.length > 0
                onPress: root.switch_to("live")
            }
            EventsScreenIconButton {
                objectName: "events_recent_button"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: Icons.fa("history")
                active: root.current_screen === "recent"
                onPress: root.switch_to("recent")
            }
            EventsScreenIconButton {
                objectName: "events_upcoming_button"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: Icons.fa("list-ul")
                active: root.current_screen === "upcoming"
                onPress: root.switch_to("upcoming")
            }
        }

        StackLayout {
            id: pages
            objectName: "events_pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onCurrentIndexChanged: root.current_screen = root._pages[pages.currentIndex]
            Component.onCompleted: root.current_screen = root._pages[pages.currentIndex]

            ColumnLayout {
                spacing: 0
                EventsHeaderSeparator { Layout.fillWidth: true; Layout.preferredHeight: 40; text: "Live" }
                LiveEventListView {
                    id: live_list
                    objectName: "live_event_list"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onEvent_selected: function(uri) { root.event_selected(uri) }
                    onUser_selected: function(uri) { root.user_selected(uri) }
                    onEventdevice_selected: function(uri) { root.eventdevice_selected(uri) }
                }
            }
            ColumnLayout {
                spacing: 0
                EventsHeaderSeparator { Layout.fillWidth: true; Layout.preferredHeight: 40; text: "Recent" }
                EventListView {
                    id: recent_list
                    objectName: "recent_event_list"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    widget_parent_ref: root
                    onEvent_selected: function(uri) { root.event_selected(uri) }
                    onUser_selected: function(uri) { root.user_selected(uri) }
                    onVenue_selected: function(uri) { root.venue_selected(uri) }
                }
            }
            ColumnLayout {
                spacing: 0
                EventsHeaderSeparator { Layout.fillWidth: true; Layout.preferredHeight: 40; text: "Upcoming" }
                EventListView {
                    id: upcoming_list
                    objectName: "upcoming_event_list"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    widget_parent_ref: root
                    onEvent_selected: function(uri) { root.event_selected(uri) }
                    onUser_selected: function(uri) { root.user_selected(uri) }
                    onVenue_selected: function(uri) { root.venue_selected(uri) }
                }
            }
        }
    }

    Component.onCompleted: {
        // The moment the tab is built splits Recent from Upcoming; it never moves.
        const now = new Date()
        upcoming_list.filter_from_date = now
        recent_list.filter_to_date = now
    }
}
