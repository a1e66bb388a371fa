import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// Every channel that has alert rules, with the count of its rules: edit them in an "Alert Rules"
// dialog (on a copy that OK stores) or delete them; the plus button starts rules for a channel.
AlertRulesListBase {
    id: root

    readonly property alias list: list
    // The dialog opened last and the rule editor in it.
    property var _dialog: null
    property var _editor: null

    // Each row with its two actions.
    function _row_model() {
        const out = []
        for (let i = 0; i < root.rows.length; ++i) {
            const channel = root.rows[i]["channel"]
            out.push({ "channel": channel, "text": root.rows[i]["text"],
                       "edit": () => root._edit(channel), "remove": () => root._delete(channel) })
        }
        return out
    }

    function _edit(channel) {
        const collection = root.begin_edit(channel)
        if (!collection)
            return
        const editor = editor_component.createObject(null, {
            "channel": channel, "min_value": root.channel_min(channel), "max_value": root.channel_max(channel),
            "precision": root.channel_precision(channel), "alertrule_collection": collection })
        let dialog = null
        dialog = Dialogs.editor_popup(channel + " Alert Rules", editor, function(confirmed) {
            if (confirmed)
                root.save_edit()
            else
                root.end_edit()
            dialog.dismiss()
        }, null, Qt.size(600, 500))
        root._dialog = dialog
        root._editor = editor
    }

    function _delete(channel) {
        let dialog = null
        dialog = Dialogs.confirm_popup("Delete", "Delete Alert Rules for " + Markup.escape(channel) + "?",
                                       function(confirmed) {
            if (confirmed)
                root.delete_rules(channel)
            dialog.dismiss()
        })
        root._dialog = dialog
    }

    function _new_rule() {
        const chooser = chooser_component.createObject(null, { "channel_names": root.channel_names() })
        let dialog = null
        dialog = Dialogs.editor_popup("Select Channel", chooser, function(confirmed) {
            const channel = chooser.selected_channel
            dialog.dismiss()
            if (confirmed && channel !== "")
                root._edit(channel)
        }, null, Qt.size(300, 150))
        root._dialog = dialog
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        FieldLabel {
            objectName: "info_msg"
            text: root.info_msg
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.preferredHeight: 50
        }
        ListView {
            id: list
            objectName: "alert_rules_rows"
            clip: true
            model: root._row_model()
            Layout.fillWidth: true
            Layout.fillHeight: true
            delegate: RowLayout {
                id: row
                required property var modelData
                width: ListView.view.width
                height: 60
                spacing: 10

                FieldLabel {
                    objectName: "row_channel"
                    text: row.modelData.channel
                    leftPadding: 20
                    verticalAlignment: Text.AlignVCenter
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                FieldLabel {
                    objectName: "row_count"
                    text: row.modelData.text
                    verticalAlignment: Text.AlignVCenter
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                RowLayout {
                    spacing: 0
                    Layout.preferredWidth: 120
                    TouchRippleIconButton {
                        // Its 40 x 40 in the layout (the button has no size of its own to offer).
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        objectName: "row_edit"
                        icon: "square-edit-outline"
                        onRelease: row.modelData.edit()
                    }
                    TouchRippleIconButton {
                        // Its 40 x 40 in the layout (the button has no size of its own to offer).
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        objectName: "row_delete"
                        icon: "trash-can-outline"
                        onRelease: row.modelData.remove()
                    }
                }
            }
        }
        TouchRippleIconButton {
            // Its 40 x 40 in the layout (the button has no size of its own to offer).
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            objectName: "add_channel_button"
            icon: "plus-circle"
            icon_size: 35
            Layout.alignment: Qt.AlignHCenter
            onRelease: root._new_rule()
        }
    }

    Component {
        id: editor_component
        AlertRulesView {}
    }
    Component {
        id: chooser_component
        NewAlertRuleChannelSelector {}
    }
}
