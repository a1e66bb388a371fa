import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// Content of number_editor_popup: a message line (also the error line) over a bounded
// numeric field; `value` follows every valid entry.
Item {
    id: root

    property string msg: ""
    property string input_filter: "int"
    property real value: 0
    property var min_value: null
    property var max_value: null
    property int precision: 0
    property int text_value_precision: precision
    readonly property bool valid: root._state.valid
    readonly property alias field: field

    property var _state: ({ "valid": true, "message": root.msg })
    property var _verdict: null

    readonly property bool _no_range: (root.min_value === null || root.min_value === undefined || root.min_value === 0)
                                      && (root.max_value === null || root.max_value === undefined
                                          || root.max_value === 0)

    function _value_text(v) {
        return root.input_filter === "int" ? ValueFieldRules.fixed_text(Math.trunc(v), 0)
                                           : ValueFieldRules.fixed_text(v, root.text_value_precision)
    }

    function _update_value() {
        root._state = ValueFieldRules.number_editor_update(field.text, root.msg, root.min_value, root.max_value,
                                                           root.input_filter, root.precision)
        if (root._state.valid)
            root.value = root._state.value
    }

    function _decimal_filter(current, inserted, cursor) {
        root._verdict = ValueFieldRules.decimal_validate(current, cursor, inserted, root.precision,
                                                         root.text_value_precision)
        if (!root._verdict.accept)
            return undefined
        root.text_value_precision = root._verdict.shown_precision
        return inserted
    }

    implicitWidth: 280
    implicitHeight: grid.implicitHeight + 2 * 10

    ColumnLayout {
        id: grid
        anchors.fill: parent
        anchors.margins: 10

        Label {
            objectName: "number_editor_message"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: Markup.to_rich_text(root._state.valid ? root.msg : root._state.message)
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        BoundedNumericTextField {
            id: field
            objectName: "number_editor_field"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            max_text_length: 12
            // Without a range the field keeps what was entered; one missing bound is open.
            min_value: root._no_range || root.min_value === null || root.min_value === undefined
                       ? -Infinity : root.min_value
            max_value: root._no_range || root.max_value === null || root.max_value === undefined
                       ? Infinity : root.max_value
            input_filter: root.input_filter === "int" ? "int" : root._decimal_filter
            readonly property color background_color: root._state.valid ? ColorScheme.get_by_key("normal_background")
                                                                        : ColorScheme.get_by_key("error_background")
            background: Rectangle {
                color: field.background_color
                radius: 2
            }
            color: ValueFieldRules.readable_text_color(field.background_color, Theme.text_color)
            onTextChanged: root._update_value()
        }
    }

    Component.onCompleted: {
        field.text = root._value_text(root.value)
        root._update_value()
    }
}
