import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// Content of text_input_popup: one text field kept in step with `text`; with the
// "alphanumeric" filter typed text keeps only letters, digits, "_", "." and "-".
Item {
    id: root

    property string text: ""
    property string input_filter_type: "alphanumeric"
    readonly property alias field: field

    implicitHeight: 120

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        BetterTextInput {
            id: field
            objectName: "text_input_field"
            Layout.fillWidth: true
            placeholderText: ""
            regex: root.input_filter_type === "alphanumeric" ? "[^A-Za-z0-9_.\\-]" : ""
            text: root.text
            onTextChanged: root.text = text
        }
    }
}
