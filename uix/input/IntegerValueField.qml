import QtQuick
import Brimla.Uix

// Keeps digits only, except text with a minus sign while the field has none.
NumericValueField {
    insert_filter: (current, inserted, cursor) => ValueFieldRules.integer_value_field_insert(current, inserted)
}
