import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// A labelled slider with a numeric field: both show the displayed value (`value` as whole
// numbers, or rounded to `decimal_places` decimals when `filter` is "float"). Moving the slider
// or typing into the field sets `value`; a typed value outside the bounds is clamped and
// reported through incorrect_value_adjusted before `value` takes it.
Item {
    id: root

    property string text: ""
    // "int" (whole numbers) or "float" (decimal numbers)
    property string filter: "int"
    property real value: 0
    property real min_value: 0
    property real max_value: 0
    // 0: continuous
    property real slider_step: 0
    property int max_text_length: 3
    property int decimal_places: 1
    // Shares of the width of label, slider and field; null for the label: as wide as its text,
    // for the field: 50 dp.
    property var size_hints_x: [0.25, 0.55, 0.2]
    readonly property real displayed_value: FormInputRules.displayed_value(root.filter, root.value,
                                                                           root.decimal_places)
    readonly property alias slider: slider
    readonly property alias field: field

    signal incorrect_value_adjusted(real adjusted)

    // What the user typed since the field took the focus (null: nothing).
    property var _typed: null

    function _hint(i) {
        const h = root.size_hints_x ? root.size_hints_x[i] : null
        return (h === null || h === undefined) ? null : h
    }

    function _field_text(v) { return ValueFieldRules.number_text(v, root.filter === "int") }

    function _sync() {
        slider.value = root.displayed_value
        if (!field.activeFocus)
            field.text = root._field_text(root.displayed_value)
    }

    function _take_typed() {
        const typed = root._typed
        root._typed = null
        if (typed === null || typed === "" || typed === "-") {
            root._sync()
            return
        }
        const converted = FormInputRules.typed_value(typed, root.min_value, root.max_value, root.filter)
        if (isNaN(converted)) {
            root._sync()
            return
        }
        if (FormInputRules.typed_value_adjusted(typed, root.min_value, root.max_value, root.filter))
            root.incorrect_value_adjusted(converted)
        root.value = converted
        root._sync()
    }

    onDisplayed_valueChanged: root._sync()
    Component.onCompleted: root._sync()

    implicitWidth: 300
    implicitHeight: 40

    RowLayout {
        anchors.fill: parent
        spacing: 5

        Label {
            objectName: "label"
            text: root.text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Layout.fillHeight: true
            Layout.preferredWidth: root._hint(0) === null ? implicitWidth : root.width * root._hint(0)
        }
        BetterMDSlider {
            id: slider
            objectName: "slider"
            min: root.min_value
            max: root.max_value
            step: root.slider_step
            value_auto_adjust: true
            Layout.fillHeight: true
            Layout.fillWidth: root._hint(1) === null
            Layout.preferredWidth: root._hint(1) === null ? implicitWidth : root.width * root._hint(1)
            onMoved: {
                const c = FormInputRules.convert_value(root.filter, slider.value)
                if (c !== FormInputRules.convert_value(root.filter, root.value))
                    root.value = c
            }
        }
        BoundedNumericTextField {
            id: field
            objectName: "field"
            min_value: root.min_value
            max_value: root.max_value
            max_text_length: root.max_text_length
            input_filter: root.filter === "int" ? "int" : "float"
            topPadding: 0
            bottomPadding: 0
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: 28
            Layout.preferredWidth: root._hint(2) === null ? 50 : root.width * root._hint(2)
            onTextEdited: root._typed = field.text
            onFocus_gained: root._typed = null
            onFocus_lost: root._take_typed()
        }
    }
}
