import QtQuick
import Brimla.Uix

// A plain rectangle of `color` that acts as a button (press, release).
BetterButtonBehavior {
    id: root

    property color color: Qt.rgba(1, 1, 1, 1)

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        color: root.color
    }
}
