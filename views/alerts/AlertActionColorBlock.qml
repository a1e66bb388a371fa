import QtQuick
import Brimla.Uix

// The colour block of the action editors: shows `rgba` (four numbers); a press opens "Select
// Color" on a picker that starts from it, and OK reports a copy of the picked colour.
ColorBlock {
    id: root

    property var rgba: [1.0, 0.0, 0.0, 1.0]
    // The dialog opened last, and the picker in it.
    property var _dialog: null
    property var _picker: null

    // OK in the dialog: a new list of four numbers.
    signal color_chosen(var rgba)

    function open_picker() {
        const picker = picker_component.createObject(null, { "color_selected": root.color })
        let dialog = null
        dialog = Dialogs.editor_popup("Select Color", picker, function(confirmed) {
            if (confirmed) {
                const c = picker.color_selected
                root.color_chosen([c.r, c.g, c.b, c.a])
            }
            dialog.dismiss()
        }, null, Qt.size(500, 300))
        root._dialog = dialog
        root._picker = picker
    }

    color: root.rgba && root.rgba.length === 4 ? Qt.rgba(root.rgba[0], root.rgba[1], root.rgba[2], root.rgba[3])
                                               : "transparent"
    onRelease: root.open_picker()

    Component {
        id: picker_component
        ColorPickerView {}
    }
}
