import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Theme

// The switch, its active thumb in the theme's accent colour; `press` and `release` as every
// toolkit button (`checked` has changed when `release` fires).
Switch {
    id: root

    signal press()
    signal release()

    Material.accent: Theme.accent_color

    onPressed: root.press()
    onClicked: root.release()
}
