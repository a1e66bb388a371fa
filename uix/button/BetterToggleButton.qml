import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The toggle button in the regular text font at 35 % of its height; `press` and `release` as
// every toolkit button (the state has changed when `release` fires).
Button {
    id: root

    signal press()
    signal release()

    checkable: true
    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.35)

    onPressed: root.press()
    onClicked: root.release()
}
