import QtQuick
import Brimla.Uix

// Single-line text input in the light font at half its height.
TextInput {
    id: root

    font.family: Theme.font_family("light")
    font.pixelSize: Math.max(1, root.height / 2)
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.text_color
    clip: true
}
