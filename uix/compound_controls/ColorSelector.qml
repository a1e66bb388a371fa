import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A labelled colour swatch: the text on the left, a circle of `selected_color` at the right end
// (red outline and diagonal for a transparent colour, half-transparent black while disabled). A
// tap on the circle's end opens the colour picker; OK takes its colour.
Item {
    id: root

    property alias text: label.text
    property color selected_color: Qt.rgba(1, 1, 1, 1)
    readonly property alias swatch: swatch

    property var _dialog: null

    function open_picker() {
        const picker = picker_component.createObject(null, { "color_selected": root.selected_color })
        let dialog = null
        dialog = Dialogs.editor_popup("Select Color", picker, function(confirmed) {
            if (confirmed)
                root.selected_color = Qt.rgba(picker.color_selected.r, picker.color_selected.g,
                                              picker.color_selected.b, picker.color_selected.a)
            dialog.dismiss()
        })
        root._dialog = dialog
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

    SwatchItem {
        id: swatch
        anchors.fill: parent
        kind: "selector"
        fill_color: root.enabled ? root.selected_color : Qt.rgba(0, 0, 0, 0.5)
        marked: root.enabled && root.selected_color.a === 0
        mark_color: "red"
    }
    MouseArea {
        anchors.fill: parent
        onReleased: (mouse) => {
            if (mouse.x > root.width - 45 && mouse.x < root.width)
                root.open_picker()
        }
    }
    Component {
        id: picker_component
        ColorPickerView {}
    }
}
