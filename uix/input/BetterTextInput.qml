import QtQuick
import Brimla.Uix

// Text field limited to `max_chars`; every match of `regex` is removed from inserted text.
ValueField {
    property int max_chars: 200000
    property string regex: ""

    insert_filter: (current, inserted, cursor) => ValueFieldRules.better_text_input_insert(
                       current, inserted, max_chars, regex)
}
