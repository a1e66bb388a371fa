import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// A labelled texture swatch: a tap on the circle at the right end opens a drop-down of the 16
// background textures (six patterns, ten random gradients made when the selector is made).
// Choosing one sets `selected_texture`, reported even when it is the same again;
// _get_encoded_texture() gives it as base64 PNG.
Item {
    id: root

    property alias text: label.text

    // var, so that choosing the same texture again is reported too
    property var selected_texture: null
    readonly property alias textures: textures
    readonly property alias menu: menu
    readonly property alias swatch: swatch

    function _get_encoded_texture() {
        return root.selected_texture ? root.selected_texture.encoded_png() : ""
    }

    function _choose(texture) {
        menu.dismiss()
        root.selected_texture = texture
    }

    function _menu_items() {
        const rows = []
        for (let i = 0; i < textures.textures.length; ++i) {
            const texture = textures.textures[i]
            rows.push({ "viewclass": texture_row, "texture": texture, "height": 45,
                        "on_release": () => root._choose(texture) })
        }
        return rows
    }

    implicitWidth: 200
    implicitHeight: 45

    Label {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        rightPadding: 50
    }

    TextureSet {
        id: textures
    }
    SwatchItem {
        id: swatch
        anchors.fill: parent
        kind: "selector"
        texture: root.selected_texture ? root.selected_texture : textures.placeholder
    }
    MouseArea {
        anchors.fill: parent
        onReleased: (mouse) => {
            if (mouse.x > root.width - 45 && mouse.x < root.width)
                menu.open()
        }
    }
    FixedMDDropdownMenu {
        id: menu
        caller: root
        position: "center"
        width_mult: 1
        background_color: Theme.primary_dark
        items: root._menu_items()
    }
    Component {
        id: texture_row
        TextureIcon {}
    }
}
