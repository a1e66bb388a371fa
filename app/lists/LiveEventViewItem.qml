import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// A row of the live list: an event's header (85 dp) or one of its streaming event devices
// (55 dp), joined by a tree connector at the left. A header's tap selects the event, its
// avatar the owner; a device row's tap selects the event device.
Item {
    id: root

    readonly property real event_view_height: 85
    readonly property real eventdevice_view_height: 55

    property var parent_manager: null
    property bool is_event: false
    property string title: ""
    property string avatar_url: ""
    property var eventdevice: null
    property bool _last_eventdevice_in_list: false

    // The connector's x inside the row: 39 dp right of the row's x, on a whole pixel.
    readonly property real connector_x: Math.floor(root.x + 39) - root.x

    function _handle_release() {
        if (root.is_event)
            RowEvents.fire(root.parent_manager, "event_selected", RowEvents.field(root.eventdevice, "event_uri"))
        else
            RowEvents.fire(root.parent_manager, "eventdevice_selected", RowEvents.field(root.eventdevice, "uri"))
    }

    implicitHeight: root.is_event ? root.event_view_height : root.eventdevice_view_height

    Rectangle {
        objectName: "connector_vertical"
        color: "#363636"
        x: root.connector_x
        width: 2.5
        // header: lower half; device row: full height; the event's last device: upper half
        y: root.is_event ? root.height / 2 : 0
        height: (root.is_event || root._last_eventdevice_in_list) ? root.height / 2 : root.height
    }
    Rectangle {
        objectName: "connector_horizontal"
        color: "#363636"
        visible: !root.is_event
        x: root.connector_x
        y: Math.floor(root.height / 2 - 1)
        width: 20
        height: 2.5
    }

    ButtonBoxLayout {
        id: front
        objectName: "primary_display_layer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: root.is_event ? root.width : root.width - 68
        height: root.is_event ? root.height - 15 : root.height - 5
        spacing: 5
        onRelease: root._handle_release()

        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
        PulseButtonAsyncImage {
            objectName: "avatar"
            source: root.avatar_url
            touch_behavior: root.is_event ? "process" : "ignore"
            Layout.preferredWidth: front.height - 12
            Layout.preferredHeight: front.height - 12
            onRelease: {
                if (root.is_event)
                    RowEvents.fire(root.parent_manager, "user_selected", RowEvents.field(root.eventdevice, "user_uri"))
            }
        }
        Text {
            objectName: "title_label"
            text: root.title
            textFormat: Text.PlainText
            font.family: Fonts.text_family
            font.pixelSize: 16
            color: "#d4d4d4"
            leftPadding: 10
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        PulseLiveIndicatorIcon {
            objectName: "live_indicator"
            enabled: !root.is_event
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        RowChevron { objectName: "chevron" }
        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
    }
}
