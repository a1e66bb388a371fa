import QtQuick
import QtQuick.Controls
import Brimla.Uix

// Single-line field that validates when it loses focus; Tab passes the focus to `next`
// (when set) and validates. Subclasses filter insertions through `insert_filter`.
TextField {
    id: root

    property Item next: null
    // function(current_text, inserted, cursor) -> text to insert, or undefined to refuse it whole
    property var insert_filter: null

    signal text_validate()
    // Focus changes, after the validation of the same focus loss.
    signal focus_gained()
    signal focus_lost()

    property string _before: ""
    property string _current: ""
    property bool _rewriting: false

    function set_next(field) { root.next = field }

    font.pixelSize: 15
    selectByMouse: true

    onTextChanged: {
        root._before = root._current
        root._current = root.text
    }
    onTextEdited: {
        if (root._rewriting || !root.insert_filter)
            return
        const before = root._current === root.text ? root._before : root._current
        const edit = ValueFieldRules.split_edit(before, root.text, root.cursorPosition)
        if (edit.inserted.length === 0)
            return
        const kept = before.slice(0, edit.start) + before.slice(edit.start + edit.removed.length)
        const allowed = root.insert_filter(kept, edit.inserted, edit.start)
        const piece = (allowed === undefined || allowed === null) ? "" : allowed
        if (piece === edit.inserted)
            return
        root._rewriting = true
        root.text = kept.slice(0, edit.start) + piece + kept.slice(edit.start)
        root.cursorPosition = edit.start + piece.length
        root._rewriting = false
    }
    onActiveFocusChanged: {
        if (root.activeFocus) {
            root.focus_gained()
        } else {
            root.text_validate()
            root.focus_lost()
        }
    }
    Keys.onTabPressed: (event) => {
        event.accepted = true
        if (root.next)
            root.next.forceActiveFocus()
        root.text_validate()
    }
    Component.onCompleted: {
        root._current = root.text
        root._before = root.text
    }
}
