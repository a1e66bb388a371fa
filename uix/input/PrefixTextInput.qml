import QtQuick
import QtQuick.Controls

// A text field that begins with a fixed prefix ("@" of a user name): typing, pasting, backspace
// and deleting never reach into the prefix, and a cursor inside it is moved just after it.
TextField {
    id: root

    property string prefix_text: ""
    // True once the prefix has been put in front of the first text; owners that fill the
    // field from their own data do it from then on.
    property bool prefix_applied: false

    // The text before and after the last change, to undo an edit that broke the prefix.
    property string _before: ""
    property string _current: ""
    property bool _restoring: false

    function _after_prefix() {
        root.deselect()
        root.cursorPosition = root.prefix_text.length
    }

    function _has_selection() { return root.selectionStart !== root.selectionEnd }

    // Deleting a selection is refused when the cursor or the selection's start lies at or
    // before the end of the prefix.
    function _selection_protected() {
        const plen = root.prefix_text.length
        return root.cursorPosition <= plen || root.selectionStart <= plen
    }

    selectByMouse: true

    Keys.onPressed: (event) => {
        const plen = root.prefix_text.length
        if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete || event.matches(StandardKey.Cut)) {
            if (root._has_selection()) {
                if (root._selection_protected())
                    event.accepted = true
                return
            }
            if (event.matches(StandardKey.Cut))
                return
            if (event.key === Qt.Key_Backspace ? root.cursorPosition <= plen : root.cursorPosition < plen) {
                root._after_prefix()
                event.accepted = true
            }
            return
        }
        const inserting = event.matches(StandardKey.Paste)
                          || (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                              && !(event.modifiers & Qt.ControlModifier))
        if (!inserting)
            return
        if (root.cursorPosition < plen) {
            root._after_prefix()
            event.accepted = true
            return
        }
        // Typing keeps a selection's text: the selection is only cleared.
        if (root._has_selection()) {
            const at = root.cursorPosition
            root.deselect()
            root.cursorPosition = at
        }
    }

    onTextChanged: {
        root._before = root._current
        root._current = root.text
    }
    // Whatever else edits the text (an input method, a drop) may not break the prefix either.
    onTextEdited: {
        if (root._restoring || root.text.startsWith(root.prefix_text))
            return
        root._restoring = true
        root.text = root._before
        root._restoring = false
        root._after_prefix()
    }

    Component.onCompleted: {
        root._restoring = true
        root.text = root.prefix_text + root.text
        root._restoring = false
        root.prefix_applied = true
    }
}
