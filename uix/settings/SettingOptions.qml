import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// One of the texts of "options", chosen in a dialog of radio buttons; a choice stores it and
// closes the dialog.
SettingItem {
    id: item

    property var options: []
    property var dialog: null

    function choose(text) {
        item.set_value(text)
        if (item.dialog)
            item.dialog.dismiss()
    }

    function open_dialog() {
        const height = Math.min(500, 120 + 48 * item.options.length)
        const d = Dialogs.editor_popup(item.title, null, function(ok) { d.dismiss() }, null,
                                       Qt.size(400, height), true, null, "CANCEL", "OK", false)
        if (!d)
            return
        d.content = list_component.createObject(d.contentItem, {})
        item.dialog = d
        d.dismissed.connect(function() { if (item && item.dialog === d) item.dialog = null })
        d.open()
    }

    onRelease: item.open_dialog()

    Component {
        id: list_component
        Column {
            Repeater {
                model: item.options
                RadioButton {
                    required property var modelData
                    objectName: "setting_option"
                    text: String(modelData)
                    checked: String(modelData) === item.value
                    onClicked: item.choose(String(modelData))
                }
            }
        }
    }
}
