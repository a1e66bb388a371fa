import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The content of a settings row's text dialog: one field.
Item {
    id: root
    property alias text: field.text
    property bool numeric: false
    readonly property alias field: field
    implicitHeight: 80

    TextField {
        id: field
        objectName: "setting_text_field"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        anchors.verticalCenter: parent.verticalCenter
        selectByMouse: true
        focus: true
        inputMethodHints: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
    }
}
