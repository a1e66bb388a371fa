import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The 50 dp row of one event device (or one of the user's devices): avatar, name, live
// indicator and chevron; a tap selects the event device on `parent_manager`, edit and delete
// call its device dialogs.
EditableViewItemBase {
    id: root

    property var parent_manager: null
    property var eventdevice: null
    property string avatar_url: ""
    property bool private_: false
    property bool is_livestreaming: false
    property bool interactive: true

    readonly property string name_text: (root.eventdevice && root.eventdevice.name !== undefined
                                         && root.eventdevice.name !== null) ? String(root.eventdevice.name) : ""

    function _handle_interaction() {
        if (!root.interactive || root._is_interaction_blocked())
            return
        RowEvents.fire(root.parent_manager, "eventdevice_selected", RowEvents.field(root.eventdevice, "uri"))
    }
    onEdit_pressed: RowEvents.call(root.parent_manager, "open_edit_device_dialog", root.eventdevice)
    onDelete_pressed: RowEvents.call(root.parent_manager, "open_delete_device_dialog", root.eventdevice)

    implicitHeight: 50
    primary_display_layer: front

    ButtonBoxLayout {
        id: front
        objectName: "primary_display_layer"
        width: root.width
        height: root.height
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        touch_behavior: (!root.interactive && !DialogSizing.is_mobile_platform) ? "grab" : "process"
        onRelease: root._handle_interaction()

        Item { Layout.preferredWidth: 10 - 5; Layout.fillHeight: true }
        PulseButtonAsyncImage {
            objectName: "avatar"
            source: root.avatar_url
            touch_behavior: "grab"
            Layout.preferredWidth: root.height - 12
            Layout.preferredHeight: root.height - 12
            onRelease: {
                if (root.interactive)
                    RowEvents.fire(root.parent_manager, "user_selected", RowEvents.field(root.eventdevice, "user_uri"))
            }
        }
        Text {
            objectName: "name_label"
            text: root.name_text
            textFormat: Text.PlainText
            font.family: Fonts.text_family
            font.pixelSize: 16
            color: "#d4d4d4"
            leftPadding: 10
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        PulseLiveIndicatorIcon {
            objectName: "live_indicator"
            enabled: root.is_livestreaming
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        RowChevron {
            objectName: "chevron"
            icon: root.interactive ? "chevron-right" : ""
        }
        Item { Layout.preferredWidth: 10 - 5; Layout.fillHeight: true }
    }
    PrivateBadge {
        objectName: "private_badge"
        x: front.x
        y: front.y
        shown: root.private_
    }
}
