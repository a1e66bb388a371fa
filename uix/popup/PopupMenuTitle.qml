import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A 40 dp heading row of a PopupMenu: centred text over a line.
Item {
    id: root

    property string text: ""

    implicitHeight: 40
    height: 40

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        FieldLabel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: root.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        HLineSeparator {
            Layout.fillWidth: true
        }
    }
}
