import QtQuick
import Brimla.Uix

// Inserts only while the text is shorter than `max_len`; a trailing tab is dropped.
ValueField {
    property int max_len: 100

    insert_filter: (current, inserted, cursor) => ValueFieldRules.text_value_field_insert(current, inserted, max_len)
}
