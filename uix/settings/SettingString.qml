import QtQuick
import Brimla.Uix

// A text option edited in a dialog.
SettingItem {
    id: item

    property var dialog: null
    property bool numeric: false

    // The text the dialog's field holds is stored on OK; `accept` may refuse it (false).
    function accept(text) {
        item.set_value(text)
        return true
    }

    function open_dialog() {
        const d = Dialogs.editor_popup(item.title, null, function(ok) {
            if (ok && !item.accept(editor.text))
                return
            d.dismiss()
        }, null, Qt.size(400, 200), false, null, "CANCEL", "OK", false)
        if (!d)
            return
        const editor = editor_component.createObject(d.contentItem, { "text": item.value, "numeric": item.numeric })
        d.content = editor
        item.dialog = d
        d.dismissed.connect(function() { if (item && item.dialog === d) item.dialog = null })
        d.open()
    }

    onRelease: item.open_dialog()

    Component { id: editor_component; SettingTextEditor {} }
}
