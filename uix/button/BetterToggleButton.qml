import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The toggle button in the regular text font at 35 % of its height.
Button {
    checkable: true
    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.35)
}
