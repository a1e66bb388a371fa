import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The colour picker: a preview of `color_selected` over four 0..255 channel rows (R, G, B, A),
// beside (or, narrower than 400 dp, above) the grid of preset colours.
GridLayout {
    id: root

    property color color_selected: Qt.rgba(1.0, 1.0, 1.0, 1.0)
    readonly property alias preview: preview
    readonly property alias grid: grid
    readonly property var channel_rows: [red, green, blue, alpha]

    property bool _syncing: false

    function _channel_value(c) { return Math.floor(c * 255 + 1e-9) }

    function _sync_rows() {
        root._syncing = true
        red.value = root._channel_value(root.color_selected.r)
        green.value = root._channel_value(root.color_selected.g)
        blue.value = root._channel_value(root.color_selected.b)
        alpha.value = root._channel_value(root.color_selected.a)
        grid.color_selected = root.color_selected
        root._syncing = false
    }

    function _set_channel(index, v) {
        if (root._syncing)
            return
        const c = [root.color_selected.r, root.color_selected.g, root.color_selected.b, root.color_selected.a]
        c[index] = v / 255
        root.color_selected = Qt.rgba(c[0], c[1], c[2], c[3])
    }

    // Nothing of the picker calls these: each sets one channel from a 0..255 value.
    function _slider_red(v) { root._set_channel(0, v) }
    function _slider_green(v) { root._set_channel(1, v) }
    function _slider_blue(v) { root._set_channel(2, v) }

    onColor_selectedChanged: root._sync_rows()
    Component.onCompleted: root._sync_rows()

    columns: root.width < 400 ? 1 : 2
    rowSpacing: 20
    columnSpacing: 20

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 20
        spacing: 5

        SwatchItem {
            id: preview
            objectName: "preview"
            kind: "preview"
            fill_color: root.color_selected
            marked: root.color_selected.a === 0
            mark_color: "red"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        SliderInputControl {
            id: red
            text: "R:"
            min_value: 0; max_value: 255; slider_step: 1
            size_hints_x: [null, 0.55, 0.2]
            Layout.fillWidth: true
            onValueChanged: root._set_channel(0, red.value)
        }
        SliderInputControl {
            id: green
            text: "G:"
            min_value: 0; max_value: 255; slider_step: 1
            size_hints_x: [null, 0.55, 0.2]
            Layout.fillWidth: true
            onValueChanged: root._set_channel(1, green.value)
        }
        SliderInputControl {
            id: blue
            text: "B:"
            min_value: 0; max_value: 255; slider_step: 1
            size_hints_x: [null, 0.55, 0.2]
            Layout.fillWidth: true
            onValueChanged: root._set_channel(2, blue.value)
        }
        SliderInputControl {
            id: alpha
            text: "A:"
            min_value: 0; max_value: 255; slider_step: 1
            size_hints_x: [null, 0.55, 0.2]
            Layout.fillWidth: true
            onValueChanged: root._set_channel(3, alpha.value)
        }
    }
    ColorGrid {
        id: grid
        objectName: "color_grid"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 20
        onColor_selectedChanged: {
            if (!root._syncing)
                root.color_selected = grid.color_selected
        }
    }
}
