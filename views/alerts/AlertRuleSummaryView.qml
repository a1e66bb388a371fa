import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// One rule in the rule list: its range and its action (either opens the rule), the enabled
// switch, the buttons that move it down and up, and its delete button; a line below. Stacked on
// windows up to 600 dp wide, in a row on wider ones.
ColumnLayout {
    id: root

    property var rule: null
    property bool is_first: false
    property bool is_last: false
    property var precision: null

    readonly property bool vertical: root.Window.width <= 600
    readonly property alias range_label: range_label
    readonly property alias action_area: action_area
    readonly property alias enabled_switch: enabled_switch
    readonly property alias down_button: down_button
    readonly property alias up_button: up_button
    readonly property alias delete_button: delete_button
    property Item _preview: null

    signal select(var rule)
    signal move_down(var rule)
    signal move_up(var rule)
    // the delete button
    signal remove(var rule)
    signal modified(var rule)

    function _refresh_action_area() {
        if (root._preview) {
            root._preview.destroy()
            root._preview = null
        }
        const actions = root.rule ? AlertEditorRules.actions(root.rule) : []
        if (actions.length === 1) {
            root._preview = AlertActionPreviewFactory.create_preview(actions[0], action_area)
            root._preview.anchors.fill = action_area
        }
        action_text.text = actions.length === 1 ? "" : actions.length > 1 ? "Multiple actions" : "No actions"
    }

    spacing: 0
    Component.onCompleted: root._refresh_action_area()

    GridLayout {
        columns: root.vertical ? 1 : 3
        rowSpacing: 0
        columnSpacing: 10
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10

        ClickFieldLabel {
            id: range_label
            objectName: "rule_range"
            text: root.rule && root.precision !== null && root.precision !== undefined
                  ? AlertEditorRules.range_text(root.rule, root.precision) : ""
            horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 50
            onRelease: root.select(root.rule)
        }
        ClickAnchorLayout {
            id: action_area
            objectName: "rule_action_area"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 50
            onRelease: root.select(root.rule)

            FieldLabel {
                id: action_text
                objectName: "rule_action_text"
                anchors.fill: parent
                horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                visible: text !== ""
            }
        }
        RowLayout {
            spacing: 10
            Layout.alignment: Qt.AlignHCenter

            BetterSwitch {
                id: enabled_switch
                objectName: "rule_enabled"
                checked: root.rule ? root.rule.enabled : false
                onToggled: {
                    root.rule.enabled = enabled_switch.checked
                    root.modified(root.rule)
                }
            }
            TouchRippleIconButton {
                // Its 40 x 40 in the layout (the button has no size of its own to offer).
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                id: down_button
                objectName: "rule_down"
                icon: "arrow-down"
                enabled: !root.is_last
                onRelease: root.move_down(root.rule)
            }
            TouchRippleIconButton {
                // Its 40 x 40 in the layout (the button has no size of its own to offer).
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                id: up_button
                objectName: "rule_up"
                icon: "arrow-up"
                enabled: !root.is_first
                onRelease: root.move_up(root.rule)
            }
            TouchRippleIconButton {
                // Its 40 x 40 in the layout (the button has no size of its own to offer).
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                id: delete_button
                objectName: "rule_delete"
                icon: "trash-can-outline"
                onRelease: root.remove(root.rule)
            }
        }
    }
    HLineSeparator {}
}
