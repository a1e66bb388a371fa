import QtQuick
import Brimla.Uix

// Keeps digits and the first decimal point; a minus sign only at the start of the field.
NumericValueField {
    insert_filter: (current, inserted, cursor) => ValueFieldRules.float_value_field_insert(current, inserted, cursor)
}
