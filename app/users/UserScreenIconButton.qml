import QtQuick
import Brimla.Theme
import Brimla.Uix

// A page button of the user screen: a Font Awesome glyph (`text`) at 70 % of the button's
// height, in the accent colour while `active`, else the dark accent. (A plain glyph rather
// than IconButton, whose fading takes over its colour.)
Item {
    id: root

    property string text: ""
    property bool active: false
    readonly property color color: root.active ? ColorScheme.get_accent() : ColorScheme.get_dark_accent()

    signal press()

    Text {
        objectName: "glyph"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: Fonts.fa_family
        font.pixelSize: Math.max(1, root.height * 0.7)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.press()
    }
}
