import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// A filled square-cornered button with a Material Design icon before its text ("Select",
// "Add Link") in the profile and device editors.
Button {
    id: root

    property string icon_name: "folder-open"
    property string label: "Select"

    implicitHeight: 36
    background: Rectangle {
        radius: 0
        color: root.down ? Qt.darker(Theme.accent_color, 1.25) : Theme.accent_color
    }
    contentItem: Row {
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Icons.mdi(root.icon_name)
            font.family: Fonts.mdi_family
            font.pixelSize: 18
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font.family: Fonts.text_family
            font.pixelSize: 14
            color: "white"
        }
    }
}
