import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// A band in the theme's accent colour with its text centred.
Rectangle {
    id: root

    property string text: ""
    property real font_size: 20

    color: Theme.accent_color
    implicitHeight: 50
    Layout.fillWidth: true

    Label {
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: root.text
        font.pixelSize: root.font_size
    }
}
