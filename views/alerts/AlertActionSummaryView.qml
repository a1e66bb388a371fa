import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// One action in the rule screen: its preview, which opens its editor, and a delete button.
RowLayout {
    id: root

    property var alertaction: null
    readonly property alias preview_area: preview_area
    readonly property alias delete_button: delete_button
    property Item _preview: null

    signal edit(var action)
    signal remove(var action)

    implicitHeight: 40
    spacing: 40

    ClickAnchorLayout {
        id: preview_area
        objectName: "action_preview_area"
        Layout.fillWidth: true
        Layout.fillHeight: true
        onRelease: root.edit(root.alertaction)
    }
    TouchRippleIconButton {
        // Its 40 x 40 in the layout (the button has no size of its own to offer).
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        id: delete_button
        objectName: "action_delete_button"
        icon: "trash-can-outline"
        Layout.alignment: Qt.AlignVCenter
        onRelease: root.remove(root.alertaction)
    }

    Component.onCompleted: {
        if (root.alertaction) {
            root._preview = AlertActionPreviewFactory.create_preview(root.alertaction, preview_area)
            root._preview.anchors.fill = preview_area
        }
    }
}
