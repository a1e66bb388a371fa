import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The push button in the regular text font at 35 % of its height, with a free `tag`.
Button {
    property var tag: null

    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.35)
}
