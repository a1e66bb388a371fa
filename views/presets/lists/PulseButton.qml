import QtQuick
import Brimla.Uix
import Brimla.Theme

// A plain pulse button showing a text (an icon glyph by default font: the Material Design
// icons) on a transparent background.
PulseButtonBehaviorBase {
    id: root

    property string text: ""
    property real font_size: 20
    property color color: Theme.text_color
    property string font_family: Fonts.mdi_family
    property int horizontal_alignment: Text.AlignHCenter

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }

    Text {
        id: label
        anchors.fill: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: root.font_family
        font.pixelSize: Math.max(1, root.font_size)
        horizontalAlignment: root.horizontal_alignment
        verticalAlignment: Text.AlignVCenter
    }
}
