import QtQuick
import Brimla.Uix
import Brimla.Theme

// A glyph of the Font Awesome icon font (`text`, e.g. Icons.fa("caret-left")) drawn at the
// button's height on a transparent background. `color` and `fade_color` mirror each other, so
// brighten(), fade() and pulsing move the glyph's alpha.
FadeableWidget {
    id: root

    property string text: ""
    property color color: Qt.rgba(1, 1, 1, 0.8)

    implicitWidth: 45
    implicitHeight: 45

    Component.onCompleted: fade_color = color
    onColorChanged: fade_color = color
    onFade_colorChanged: color = fade_color
    onEnabledChanged: color = Qt.rgba(color.r, color.g, color.b, enabled ? 0.8 : 0.2)

    Text {
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: Fonts.fa_family
        font.pixelSize: Math.max(1, root.height)
    }
}
