import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// One rule of the "Text Values" tab: its key and its text, each editable, and a trash button.
Item {
    id: root

    property int index: 0
    property string comparator: "="
    property string key: ""
    property string value: ""
    property var update_action: null
    property var delete_action: null
    readonly property alias key_field: key_field
    readonly property alias value_field: value_field

    height: 50

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 10
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 5

        TextFieldRect {
            id: key_field
            objectName: "rule_key"
            Layout.preferredWidth: 55
            text: root.key
            maximumLength: 10
            validator: RegularExpressionValidator { regularExpression: /-?[0-9]*\.?[0-9]*/ }
            onTextEdited: {
                if (activeFocus && root.update_action)
                    root.update_action(root.index, "key", text)
            }
        }
        Text {
            text: Icons.mdi("arrow-right-thin")
            textFormat: Text.PlainText
            color: "white"
            font.family: Fonts.mdi_family
            font.pixelSize: 25
        }
        TextFieldRect {
            id: value_field
            objectName: "rule_value"
            Layout.fillWidth: true
            text: root.value
            maximumLength: 30
            onTextEdited: {
                if (activeFocus && root.update_action)
                    root.update_action(root.index, "value", text)
            }
        }
        TouchRippleIconButton {
            objectName: "rule_delete"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            icon: "trash-can-outline"
            onRelease: {
                if (root.delete_action)
                    root.delete_action(root.index)
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -5
        height: 1
        color: Qt.rgba(0.5, 0.5, 0.5, 1)
    }
}
