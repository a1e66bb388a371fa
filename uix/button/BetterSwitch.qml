import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Theme

// The switch, its active thumb in the theme's accent colour.
Switch {
    Material.accent: Theme.accent_color
}
