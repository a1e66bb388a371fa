pragma Singleton
import QtQuick
import Brimla.Uix

// The confirmations of the lists. Names from the service go into the dialogs' markup
// escaped, so a name such as "[b]Team[/b]" shows as typed.
QtObject {
    // "Delete {}?" with the name escaped.
    function delete_question(name) {
        return "Delete " + Markup.escape(name === null || name === undefined ? "" : String(name)) + "?"
    }
    // A text from the service for a markup label.
    function escaped(text) {
        return Markup.escape(text === null || text === undefined ? "" : String(text))
    }
    // Asks "Delete {name}?" in a confirm dialog titled "Confirm"; either button closes it and
    // then calls `answer(confirmed)`.
    function confirm_delete(name, answer) {
        let dialog = null
        dialog = Dialogs.confirm_popup("Confirm", delete_question(name), function(confirmed) {
            if (dialog)
                dialog.dismiss()
            if (typeof answer === "function")
                answer(confirmed)
        })
        return dialog
    }
}
