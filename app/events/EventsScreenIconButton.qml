import QtQuick
import Brimla.Theme
import Brimla.Uix

// A page button of the Events tab: a Font Awesome glyph at 70 % of its height, in the happy
// colour while `live`, the accent colour while `active`, else the dark accent.
Item {
    id: root

    property string text: ""
    property bool active: false
    property bool live: false
    readonly property color color: root.live ? ColorScheme.get_happy() : root.active ? ColorScheme.get_accent()
                                                                                   : ColorScheme.get_dark_accent()

    signal press()
    signal release()

    Text {
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: Fonts.fa_family
        font.pixelSize: Math.max(1, root.height * 0.7)
    }
    MouseArea {
        anchors.fill: parent
        onPressed: root.press()
        onClicked: root.release()
    }
}
