import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A number with a minus button before it and a plus button after it; a tap on the number edits
// it in the number dialog. Both bounds 0 read as no bounds.
RowLayout {
    id: root

    property real value: 0.0
    property real step_value: 1
    property real min_value: -Infinity
    property real max_value: Infinity
    property int precision: 0
    property string value_format: "{:.0f}"
    // "int" stores whole numbers, anything else decimal numbers
    property string input_filter: "int"

    readonly property var _buttons: FormInputRules.spin_buttons(root.value, root.min_value, root.max_value)
    readonly property alias minus_button: minus
    readonly property alias plus_button: plus
    readonly property alias value_label: label

    function _step(up) {
        root.value = FormInputRules.spin_step(root.value, root.step_value, root.min_value, root.max_value,
                                              root.input_filter, up)
    }

    // The number dialog opened last.
    property var _dialog: null

    function _edit_value() {
        let dialog = null
        dialog = Dialogs.number_editor_popup("Edit Value", "", root.value, root.min_value, root.max_value,
                                             root.precision, root.input_filter, function(confirmed) {
            if (confirmed)
                root.value = dialog.content.value
            dialog.dismiss()
        })
        root._dialog = dialog
    }

    onPrecisionChanged: root.value_format = FormInputRules.precision_format(root.precision)

    implicitHeight: 48
    spacing: 0

    TouchRippleIconButton {
        id: minus
        objectName: "minus"
        icon: "minus-circle"
        enabled: root._buttons.minus
        // 40 x 40 whatever room the row has
        implicitWidth: 40
        implicitHeight: 40
        Layout.minimumWidth: 40
        Layout.maximumWidth: 40
        Layout.minimumHeight: 40
        Layout.maximumHeight: 40
        Layout.alignment: Qt.AlignVCenter
        onRelease: root._step(false)
    }
    ClickFieldLabel {
        id: label
        objectName: "value"
        text: FormInputRules.format_value(root.value_format, root.value)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Layout.fillWidth: true
        Layout.fillHeight: true
        onRelease: root._edit_value()
    }
    TouchRippleIconButton {
        id: plus
        objectName: "plus"
        icon: "plus-circle"
        enabled: root._buttons.plus
        // 40 x 40 whatever room the row has
        implicitWidth: 40
        implicitHeight: 40
        Layout.minimumWidth: 40
        Layout.maximumWidth: 40
        Layout.minimumHeight: 40
        Layout.maximumHeight: 40
        Layout.alignment: Qt.AlignVCenter
        onRelease: root._step(true)
    }
}
