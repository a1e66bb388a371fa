import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The "Gauge Overrides" tab of the Customize Channel popup: minimum, maximum, precision and
// colour of a channel in one gauge. The rows stack their label above the control while the
// window is at most 420 dp wide.
ChannelOverrideLogic {
    id: root

    readonly property bool vertical: root._orientation === "vertical"
    readonly property alias min_field: min_field
    readonly property alias max_field: max_field
    readonly property alias precision_field: precision_field
    readonly property alias auto_check: auto_check
    readonly property alias color_block: color_block
    readonly property alias defaults_button: defaults_button
    property var _color_dialog: null

    function open_color_dialog() {
        const picker = picker_component.createObject(null, { "color_selected": Qt.rgba(root.base_color[0],
                                                                                        root.base_color[1],
                                                                                        root.base_color[2],
                                                                                        root.base_color[3]) })
        const dialog = dialog_component.createObject(OverlayHost.root_item(), { "content": picker })
        dialog.buttons = [["CANCEL", function() { dialog.dismiss() }],
                          ["SAVE", function() {
                              const c = picker.color_selected
                              root.base_color = [c.r, c.g, c.b, c.a]
                              dialog.dismiss()
                          }]]
        dialog.dismissed.connect(function() { dialog.destroy() })
        root._color_dialog = dialog
        dialog.open()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 30
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { width: 15 }

        ColumnLayout {
            id: column
            x: 20
            y: 15
            width: scroller.width - 40
            spacing: 10

            GridLayout {
                objectName: "min_row"
                columns: root.vertical ? 1 : 2
                Layout.fillWidth: true
                FieldLabel {
                    text: "Min value"
                    Layout.preferredHeight: 50
                    Layout.fillWidth: true
                    horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
                SpinValueField {
                    id: min_field
                    objectName: "min_field"
                    // Never narrower: a squeezed field keeps its buttons at no width afterwards.
                    Layout.minimumWidth: 200
                    Layout.preferredWidth: 200
                    Layout.maximumWidth: 200
                    Layout.alignment: Qt.AlignHCenter
                    value: root.min_value
                    step_value: root.step_value
                    precision: root.precision
                    input_filter: "float"
                    onValueChanged: {
                        if (value !== root.min_value)
                            root.apply_min_value(value)
                    }
                }
            }
            HLineSeparator {}
            GridLayout {
                objectName: "max_row"
                columns: root.vertical ? 1 : 2
                Layout.fillWidth: true
                FieldLabel {
                    text: "Max value"
                    Layout.preferredHeight: 50
                    Layout.fillWidth: true
                    horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
                SpinValueField {
                    id: max_field
                    objectName: "max_field"
                    // Never narrower: a squeezed field keeps its buttons at no width afterwards.
                    Layout.minimumWidth: 200
                    Layout.preferredWidth: 200
                    Layout.maximumWidth: 200
                    Layout.alignment: Qt.AlignHCenter
                    value: root.max_value
                    step_value: root.step_value
                    precision: root.precision
                    input_filter: "float"
                    onValueChanged: {
                        if (value !== root.max_value)
                            root.apply_max_value(value)
                    }
                }
            }
            HLineSeparator { visible: root.enable_precision }
            GridLayout {
                objectName: "precision_row"
                visible: root.enable_precision
                columns: root.vertical ? 1 : 2
                Layout.fillWidth: true
                FieldLabel {
                    text: "Precision"
                    Layout.preferredHeight: 50
                    Layout.fillWidth: true
                    horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
                SpinValueField {
                    id: precision_field
                    objectName: "precision_field"
                    // Never narrower: a squeezed field keeps its buttons at no width afterwards.
                    Layout.minimumWidth: 200
                    Layout.preferredWidth: 200
                    Layout.maximumWidth: 200
                    Layout.alignment: Qt.AlignHCenter
                    value: root.precision
                    min_value: 0
                    max_value: 6
                    input_filter: "int"
                    onValueChanged: {
                        if (value !== root.precision)
                            root.apply_precision(value)
                    }
                }
            }
            HLineSeparator { visible: root.enable_color }
            GridLayout {
                objectName: "color_row"
                visible: root.enable_color
                columns: root.vertical ? 1 : 2
                Layout.fillWidth: true
                FieldLabel {
                    text: "Color"
                    Layout.preferredHeight: 50
                    Layout.fillWidth: true
                    horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    CheckBox {
                        id: auto_check
                        objectName: "auto_check"
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        Material.accent: Theme.accent_color
                        checked: root.autoselect_color === null || root.autoselect_color === undefined
                                 || root.autoselect_color === true
                        onToggled: root.autoselect_color = checked
                    }
                    Text {
                        text: "auto-select"
                        textFormat: Text.PlainText
                        color: Theme.text_color
                        font.family: Fonts.text_family
                        font.weight: Fonts.weight("regular")
                        font.pixelSize: 18
                    }
                    Item {
                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        ColorBlock {
                            id: color_block
                            objectName: "color_block"
                            x: 25 * (1 - root.color_block_level)
                            y: 25 * (1 - root.color_block_level)
                            width: 50 * root.color_block_level
                            height: 50 * root.color_block_level
                            color: Qt.rgba(root.base_color[0], root.base_color[1], root.base_color[2],
                                           root.base_color[3])
                            onRelease: root.open_color_dialog()
                        }
                    }
                }
            }
            Button {
                id: defaults_button
                objectName: "defaults_button"
                text: "Restore defaults"
                Layout.fillWidth: true
                Layout.preferredHeight: 45
                Material.background: Theme.primary_dark
                onClicked: root.use_defaults()
            }
        }
    }

    // A spin field's row layout takes its buttons' widths from their implicit sizes, which are
    // none: pin them, or a field squeezed once keeps its buttons at no width.
    Component.onCompleted: {
        for (const field of [min_field, max_field, precision_field]) {
            for (const button of [field.minus_button, field.plus_button]) {
                button.Layout.preferredWidth = 40
                button.Layout.preferredHeight = 40
            }
        }
    }

    // The fields show what the rules decided.
    onMin_valueChanged: min_field.value = root.min_value
    onMax_valueChanged: max_field.value = root.max_value
    onPrecisionChanged: precision_field.value = root.precision

    Component {
        id: picker_component
        ColorPickerView {}
    }
    Component {
        id: dialog_component
        ResponsiveDialog {
            title: "Select Color"
            requested_width: 600
            requested_height: 400
        }
    }
}
