import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The thresholds dialog's content: the warning and alert values and whether low values are the
// bad ones.
ColumnLayout {
    id: root

    property real mid_value: 0
    property real high_value: 0
    property bool inverted: false
    readonly property alias mid_field: mid_field
    readonly property alias high_field: high_field
    readonly property alias inverted_check: inverted_check

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 5
        spacing: 5
        FieldLabel {
            text: "Warning"
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
        SpinValueField {
            id: mid_field
            objectName: "mid_field"
            min_value: 0
            max_value: 1000
            value: root.mid_value
            onValueChanged: root.mid_value = value
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 5
        spacing: 5
        FieldLabel {
            text: "Alert"
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
        SpinValueField {
            id: high_field
            objectName: "high_field"
            min_value: 0
            max_value: 1000
            value: root.high_value
            onValueChanged: root.high_value = value
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 5
        FieldLabel {
            text: "Inverted Scaling"
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            implicitHeight: inverted_check.implicitHeight
            CheckBox {
                id: inverted_check
                objectName: "inverted_check"
                anchors.verticalCenter: parent.verticalCenter
                checked: root.inverted
                onToggled: root.inverted = checked
            }
        }
    }
}
