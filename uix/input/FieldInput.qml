import QtQuick
import Brimla.Theme
import Brimla.Uix

// Single-line text input in the light font at half its height.
TextInput {
    id: root

    font.family: Fonts.text_family
    font.weight: Fonts.weight("light")
    font.pixelSize: Math.max(1, root.height / 2)
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.text_color
    clip: true
}
