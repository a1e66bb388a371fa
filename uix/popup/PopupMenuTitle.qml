import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A 40 dp heading row of a PopupMenu: centred text over a line.
ColumnLayout {
    property string text: ""

    implicitHeight: 40
    height: 40
    spacing: 0

    FieldLabel {
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: parent.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    HLineSeparator {
        Layout.fillWidth: true
    }
}
