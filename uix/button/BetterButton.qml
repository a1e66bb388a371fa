import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The push button in the regular text font at 35 % of its height, with a free `tag`. Like every
// toolkit button it fires `press` when pressed and `release` when a press ends on it.
Button {
    id: root

    property var tag: null

    signal press()
    signal release()

    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.35)

    onPressed: root.press()
    onClicked: root.release()
}
