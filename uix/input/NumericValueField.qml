import QtQuick
import Brimla.Uix

// On validation the text is read as an integer and clamped to the bounds that are set.
ValueField {
    id: root

    property var min_value: null
    property var max_value: null

    onText_validate: {
        const clamped = ValueFieldRules.numeric_value_field_validate(root.text, root.min_value, root.max_value)
        if (clamped !== root.text)
            root.text = clamped
    }
}
