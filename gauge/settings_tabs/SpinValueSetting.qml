import QtQuick
import Brimla.Uix

// A number within the bounds min_value and max_value (texts of the panel description), edited in
// "Select".
SettingItem {
    id: item

    property string label_value: value
    property string min_value: "1"
    property string max_value: "100"
    property var dialog: null
    property var editor: null

    shown_value: label_value

    function number_or(text, fallback) {
        const n = Number(String(text).trim())
        return String(text).trim().length > 0 && isFinite(n) ? n : fallback
    }

    function open_dialog() {
        const d = Dialogs.editor_popup("Select", null, function(ok) {
            if (ok)
                item.set_value(String(editor.value))
            d.dismiss()
        }, null, Qt.size(450, 250), false, null, "CANCEL", "OK", false)
        if (!d)
            return
        const editor = editor_component.createObject(d.contentItem, {
            "value": item.number_or(item.value, 0.0),
            "min_value": item.number_or(item.min_value, 0),
            "max_value": item.number_or(item.max_value, 100) })
        d.content = editor
        item.dialog = d
        item.editor = editor
        d.dismissed.connect(function() {
            if (item && item.dialog === d) {
                item.dialog = null
                item.editor = null
            }
        })
        d.open()
    }

    onRelease: item.open_dialog()

    Component { id: editor_component; SpinValueEditor {} }
}
