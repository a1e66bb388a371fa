import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.Theme

// A tile with a large glyph over a caption.
FadeableWidget {
    id: root

    property real title_font_size: 30
    property color tile_color: Qt.rgba(0.5, 0.5, 0.5, 0.8)
    property color icon_color: Qt.rgba(1.0, 1.0, 1.0, 0.8)
    property color title_color: Qt.rgba(1.0, 1.0, 1.0, 0.8)
    property string icon: ""
    property string title: ""

    implicitWidth: 120
    implicitHeight: 120

    RoundedRect {
        anchors.fill: parent
        rect_color: root.tile_color
    }
    Column {
        anchors.fill: parent

        Text {
            width: root.width
            height: root.height * 0.7
            text: root.icon
            textFormat: Text.PlainText
            color: root.icon_color
            font.family: Fonts.fa_family
            font.pixelSize: Math.max(1, height * 0.7)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Label {
            width: root.width
            height: root.height * 0.3
            text: root.title
            textFormat: Text.PlainText
            color: root.title_color
            font.pixelSize: Math.max(1, root.title_font_size)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
