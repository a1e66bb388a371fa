import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A 5 dp high row with a 1 dp light line across it, from its vertical centre.
Item {
    implicitHeight: 5
    Layout.fillWidth: true

    Rectangle {
        y: parent.height / 2
        width: parent.width
        height: 1
        color: Qt.rgba(0.8, 0.8, 0.8, 0.3)
    }
}
