import QtQuick
import Brimla.Uix

// Numeric field clamped to min_value..max_value when it loses focus; reports a clamped entry
// through incorrect_value_adjusted once the focus has gone.
ValueField {
    id: root

    property real min_value: 0
    property real max_value: 0
    property int max_text_length: 3
    // "int", "float" or a function(current, inserted, cursor) -> text
    property var input_filter: "int"

    signal incorrect_value_adjusted()

    property bool _adjusted: false

    insert_filter: (current, inserted, cursor) => {
        if (typeof root.input_filter === "function") {
            if (current.length >= root.max_text_length)
                return undefined
            return root.input_filter(current, inserted.replace(/\t$/, ""), cursor)
        }
        return ValueFieldRules.bounded_insert(current, inserted, root.max_text_length,
                                              String(root.input_filter), cursor)
    }

    onText_validate: {
        const filter = typeof root.input_filter === "string" ? root.input_filter : ""
        const v = ValueFieldRules.bounded_validate(root.text, root.min_value, root.max_value, filter)
        if (v.adjusted)
            root._adjusted = true
        if (v.text !== root.text)
            root.text = v.text
    }
    onFocus_gained: root._adjusted = false
    onFocus_lost: {
        if (root._adjusted)
            root.incorrect_value_adjusted()
    }
}
