import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A label with a switch at its right end; the switch follows `active` and toggling it sets it.
Item {
    id: root

    property alias text: label.text
    property bool active: false
    readonly property alias switch_item: toggle

    implicitWidth: 200
    implicitHeight: 40

    Label {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        rightPadding: toggle.width + 10
    }

    BetterSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        checked: root.active
        onToggled: root.active = toggle.checked
    }
}
