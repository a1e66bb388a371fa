import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The "Select" dialog's content: one number between min_value and max_value.
ColumnLayout {
    id: root

    property real value: 0
    property real min_value: 0
    property real max_value: 100
    property real step_value: 1.0
    readonly property alias field: field

    spacing: 0

    Item { Layout.preferredHeight: 30 }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 5
        spacing: 5
        FieldLabel {
            text: "Value"
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
        SpinValueField {
            id: field
            objectName: "spin_field"
            min_value: root.min_value
            max_value: root.max_value
            step_value: root.step_value
            value: root.value
            onValueChanged: root.value = root.step_value === 1.0 ? Math.trunc(value) : value
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
    }
    Item { Layout.preferredHeight: 30 }
}
