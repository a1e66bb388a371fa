import QtQuick
import Brimla.Uix

// A drop-down row showing a texture in a circle of the row's height less 10 dp.
OneLineListItem {
    id: root

    property Texture texture: null

    SwatchItem {
        anchors.fill: parent
        kind: "icon"
        texture: root.texture
        fill_color: "white"
    }
}
