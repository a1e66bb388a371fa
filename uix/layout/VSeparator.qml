import QtQuick
import Brimla.Uix

// A 10 dp wide column with a 1 pixel line over its full height at its centre.
Item {
    implicitWidth: 10

    Rectangle {
        x: Math.floor(parent.width / 2)
        width: 1
        height: parent.height
        color: Qt.rgba(0.8, 0.8, 0.8, 0.3)
    }
}
