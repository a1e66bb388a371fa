import QtQuick
import Brimla.Uix

// A warning and alert threshold pair with the inverted flag, stored as the JSON text of
// {"warn": number, "alert": number, "inverted": boolean} and edited in "Customize Thresholds".
SettingItem {
    id: item

    property string label_value: ""
    property var dialog: null
    property var editor: null

    shown_value: label_value

    // The stored thresholds, or nothing when the text cannot be read.
    function thresholds() {
        try {
            const map = JSON.parse(item.value)
            if (map && typeof map === "object" && typeof map.warn === "number" && typeof map.alert === "number")
                return { "warn": map.warn, "alert": map.alert, "inverted": map.inverted === true }
        } catch (e) {
        }
        return null
    }

    function refresh_label() {
        const t = item.thresholds()
        item.label_value = t ? t.warn + "," + t.alert + " " + (t.inverted ? "(Inverted)" : "") : ""
    }

    function open_dialog() {
        const t = item.thresholds() || { "warn": 0, "alert": 0, "inverted": false }
        const d = Dialogs.editor_popup("Customize Thresholds", null, function(ok) {
            if (ok)
                item.set_value(JSON.stringify({ "warn": editor.mid_value, "alert": editor.high_value,
                                                "inverted": editor.inverted }))
            d.dismiss()
        }, null, Qt.size(450, 280), false, null, "CANCEL", "OK", false)
        if (!d)
            return
        const editor = editor_component.createObject(d.contentItem, { "mid_value": t.warn, "high_value": t.alert,
                                                                     "inverted": t.inverted })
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

    onValueChanged: item.refresh_label()
    onRelease: item.open_dialog()

    Component { id: editor_component; MidHighEditor {} }
}
