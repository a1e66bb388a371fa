import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The floating "Create Event" button of a list of the user's own events.
RoundButton {
    id: root
    signal release()
    radius: height / 2
    height: 48
    width: content_row.implicitWidth + 40
    highlighted: true
    contentItem: Row {
        id: content_row
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Icons.mdi("plus")
            font.family: Fonts.mdi_family
            font.pixelSize: 22
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Create Event"
            font.pixelSize: 16
            color: "white"
        }
    }
    onClicked: root.release()
}
