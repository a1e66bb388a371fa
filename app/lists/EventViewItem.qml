import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The 90 dp row of one event: owner avatar, title, dates, venue name, the venue's track
// outline and a chevron. A tap on the row selects the event, on the avatar its owner, on the
// track outline (with a track) its venue; edit and delete call the event dialogs of
// `parent_manager`.
EditableViewItemBase {
    id: root

    property var parent_manager: null
    property var event: null
    property var avatar_url: null
    property string title: ""
    property string start_time: ""
    property string end_time: ""
    property bool private_: false
    property string venue_name: ""
    property var track: null

    readonly property string dates_text: root.end_time.length > 0 ? root.start_time + " - " + root.end_time
                                                                  : root.start_time

    // interaction_type: "event", "avatar" or "track".
    function _handle_interaction(interaction_type) {
        if (root._is_interaction_blocked())
            return
        if (interaction_type === "event")
            RowEvents.fire(root.parent_manager, "event_selected", RowEvents.field(root.event, "uri"))
        else if (interaction_type === "avatar")
            RowEvents.fire(root.parent_manager, "user_selected", RowEvents.field(root.event, "user_uri"))
        else if (interaction_type === "track" && root.track)
            RowEvents.fire(root.parent_manager, "venue_selected", RowEvents.field(root.event, "venue_uri"))
    }
    onEdit_pressed: RowEvents.call(root.parent_manager, "open_edit_event_dialog", root.event)
    onDelete_pressed: RowEvents.call(root.parent_manager, "open_delete_event_dialog", root.event)

    implicitHeight: 90
    primary_display_layer: front

    ButtonBoxLayout {
        id: front
        objectName: "primary_display_layer"
        width: root.width
        height: root.height
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        onRelease: root._handle_interaction("event")

        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
        PulseButtonAsyncImage {
            objectName: "avatar"
            source: root.avatar_url ? root.avatar_url : ""
            Layout.preferredWidth: root.height - 12
            Layout.preferredHeight: root.height - 12
            onRelease: root._handle_interaction("avatar")
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            Text {
                objectName: "title_label"
                text: root.title
                textFormat: Text.PlainText
                font.family: Fonts.text_family
                font.weight: Fonts.weight("bold")
                font.pixelSize: 16
                color: "#d4d4d4"
                leftPadding: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignTop
                Layout.fillWidth: true
                Layout.preferredHeight: (root.height - 12) * 0.4
            }
            Text {
                objectName: "dates_label"
                text: root.dates_text
                textFormat: Text.PlainText
                font.family: Fonts.text_family
                font.pixelSize: 14
                color: "#d4d4d4"
                leftPadding: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                Layout.fillWidth: true
                Layout.preferredHeight: (root.height - 12) * 0.3
            }
            Text {
                objectName: "venue_label"
                text: root.venue_name
                textFormat: Text.PlainText
                font.family: Fonts.text_family
                font.pixelSize: 14
                color: "#d4d4d4"
                leftPadding: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                Layout.fillWidth: true
                Layout.preferredHeight: (root.height - 12) * 0.3
            }
        }
        RowTrackView {
            objectName: "track_view"
            track: root.track
            simplified_view: true
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            Layout.alignment: Qt.AlignVCenter
            onRelease: root._handle_interaction("track")
        }
        RowChevron { objectName: "chevron" }
        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
    }
    PrivateBadge {
        objectName: "private_badge"
        x: front.x
        y: front.y
        shown: root.private_
    }
}
