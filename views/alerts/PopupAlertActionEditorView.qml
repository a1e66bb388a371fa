import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// Edits a popup action: its message (at most 16 characters, without blanks at either end), its
// shape and its colour.
RowLayout {
    id: root

    property var alertaction: null
    readonly property alias message_field: message_field
    readonly property alias shape_selector: shape_selector
    readonly property alias color_block: block

    // Until the action is loaded the controls only show it: nothing they report while they are
    // built or filled is written into the action.
    property bool _loading: true
    property bool _completed: false

    // After every change made to the action, and once when the action is loaded.
    signal alert_updated()

    function _refresh_view() {
        if (!root.alertaction)
            return
        root._loading = true
        message_field.text = root.alertaction.message
        // the selector's entries first, whichever of the two is completed first
        shape_selector.setValueMap(shape_selector.value_map)
        shape_selector.setFromValue(root.alertaction.shape === undefined ? null : root.alertaction.shape)
        root._loading = false
        root.alert_updated()
    }

    function _on_popup_message(text) {
        if (root._loading || !root.alertaction)
            return
        const stripped = text.trim()
        if (stripped !== text) {
            // runs again with the stripped text
            message_field.text = stripped
            return
        }
        if (root.alertaction.message === stripped)
            return
        AlertEditorRules.set_popup_message(root.alertaction, stripped)
        root.alert_updated()
    }

    function _on_popup_shape(stored) {
        if (root._loading || !root.alertaction || stored === undefined)
            return
        AlertEditorRules.set_popup_shape(root.alertaction, stored)
        root.alert_updated()
    }

    function _on_select_color(rgba) {
        root.alertaction.color_rgba = rgba
        root.alert_updated()
    }

    onAlertactionChanged: {
        if (root._completed)
            root._refresh_view()
    }
    Component.onCompleted: {
        root._completed = true
        root._refresh_view()
    }

    spacing: 0

    ColumnLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 60

        Item { Layout.fillHeight: true }
        AlertActionEditorRow {
            text: "Message"
            Rectangle {
                anchors.fill: parent
                color: Theme.default_items_bg_color
                radius: 3
                FieldInput {
                    id: message_field
                    objectName: "message_field"
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.rightMargin: 5
                    maximumLength: AlertEditorRules.MAX_MESSAGE_LENGTH
                    onTextChanged: root._on_popup_message(message_field.text)
                }
            }
        }
        AlertActionEditorRow {
            text: "Shape"
            MappedSpinner {
                id: shape_selector
                objectName: "shape_selector"
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                value_map: ({ "none": "None", "triangle": "Triangle", "octagon": "Octagon" })
                onValue: (stored) => root._on_popup_shape(stored)
            }
        }
        AlertActionEditorRow {
            text: "Color"
            AlertActionColorBlock {
                id: block
                objectName: "color_block"
                width: parent.height
                height: parent.height
                rgba: root.alertaction ? root.alertaction.color_rgba : []
                onColor_chosen: (rgba) => root._on_select_color(rgba)
            }
        }
        Item { Layout.fillHeight: true }
    }
    FieldLabel {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 40
    }
}
