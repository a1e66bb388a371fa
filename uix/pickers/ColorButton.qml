import QtQuick
import Brimla.Uix

// A preset colour of the colour grid: a rounded rectangle of `color`, drawn at 75 % of its size
// about its centre while pressed.
BetterButtonBehavior {
    id: root

    property color color: Qt.rgba(1, 1, 1, 1)
    property real scale_factor: root.state === "down" ? 0.75 : 1

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.centerIn: parent
        width: root.width * root.scale_factor
        height: root.height * root.scale_factor
        radius: 8
        color: root.color
    }
}
