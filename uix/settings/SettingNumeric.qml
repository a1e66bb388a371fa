import QtQuick
import Brimla.Uix

// A number edited in a dialog: stored as digits ("4", "2.5"); an emptied field stores the empty
// text; text that is no number is refused and the dialog stays open.
SettingString {
    id: item
    numeric: true

    function accept(text) {
        const stored = item.panel && item.panel.config ? item.panel.config.numeric_text(text) : null
        if (stored === null || stored === undefined) {
            console.warn("SettingNumeric: Not a number for " + item.key + ": " + text)
            return false
        }
        item.set_value(stored)
        return true
    }
}
