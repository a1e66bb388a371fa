import QtQuick
import QtQuick.Layouts
import Brimla.App

// The signed-in user's own space. For now it holds the user's own events ("MY EVENTS"):
// editable rows and "Create Event", whose dialog creates, edits and deletes them.
Item {
    id: root
    objectName: "home_screen"

    property var brimla_connection: null
    property var track_manager: null
    // The account's own events; the list takes it with the connection and the track store.
    readonly property var events_uri: root.brimla_connection ? root.brimla_connection.account.events_uri || null : null
    readonly property var my_events: my_events

    signal event_selected(string uri)
    signal venue_selected(string uri)
    signal user_selected(string uri)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        EventsHeaderSeparator { Layout.fillWidth: true; Layout.preferredHeight: 40; text: "MY EVENTS" }
        EventListView {
            id: my_events
            objectName: "my_event_list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            widget_parent_ref: root
            is_user_events: true
            onEvent_selected: (uri) => root.event_selected(uri)
            onVenue_selected: (uri) => root.venue_selected(uri)
            onUser_selected: (uri) => root.user_selected(uri)
        }
    }
}
