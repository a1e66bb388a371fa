import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// The first screen of the alert rule editor: one summary per rule of the collection and, below
// them while there are fewer than 10 rules, the add item.
Item {
    id: root

    property var alertrule_collection: null
    property var precision: null
    property var min_value: null
    readonly property int max_rules: AlertEditorRules.MAX_RULES
    readonly property alias column: column
    // The summaries shown, in the collection's order, and the add item (null when full).
    property var summaries: []
    property Item add_item: null
    // The confirmation asked last.
    property var _dialog: null

    signal select(var rule)
    signal rule_updated()

    function _is_set(v) { return v !== null && v !== undefined }

    function refresh_view() {
        if (!root.alertrule_collection || !root._is_set(root.precision) || !root._is_set(root.min_value))
            return
        for (const s of root.summaries.concat(root.add_item ? [root.add_item] : [])) {
            s.visible = false
            s.parent = null
            s.destroy()
        }
        const rules = AlertEditorRules.rules(root.alertrule_collection)
        const made = []
        for (let i = 0; i < rules.length; ++i) {
            const summary = summary_component.createObject(column, {
                "rule": rules[i], "precision": root.precision,
                "is_first": i === 0, "is_last": i === rules.length - 1 })
            summary.Layout.fillWidth = true
            summary.select.connect(root.select)
            summary.move_down.connect((rule) => root._move(rule, 1))
            summary.move_up.connect((rule) => root._move(rule, -1))
            summary.remove.connect(root._delete)
            summary.modified.connect(() => root.rule_updated())
            made.push(summary)
        }
        root.summaries = made
        root.add_item = null
        if (rules.length < root.max_rules) {
            const add = add_component.createObject(column, { "title": rules.length === 0 ? "Add new Rule" : "" })
            add.Layout.fillWidth = true
            add.select.connect(root._add_rule)
            root.add_item = add
        }
    }

    function _add_rule() {
        const rule = AlertEditorRules.add_rule(root.alertrule_collection, root.min_value)
        if (!rule)
            return
        root.refresh_view()
        root.select(rule)
        root.rule_updated()
    }

    function _move(rule, offset) {
        AlertEditorRules.move_rule(root.alertrule_collection, rule, offset)
        root.refresh_view()
    }

    function _delete(rule) {
        let dialog = null
        dialog = Dialogs.confirm_popup("Delete", AlertEditorRules.delete_group_message(rule), function(confirmed) {
            if (confirmed) {
                AlertEditorRules.remove_rule(root.alertrule_collection, rule)
                root.refresh_view()
            }
            dialog.dismiss()
        })
        root._dialog = dialog
    }

    onAlertrule_collectionChanged: root.refresh_view()
    onPrecisionChanged: root.refresh_view()
    onMin_valueChanged: root.refresh_view()

    ScrollContainer {
        anchors.fill: parent

        // padded 20 dp left and right, 5 dp at the top and 15 dp at the bottom
        Item {
            width: parent.width
            height: column.implicitHeight + 5 + 15

            ColumnLayout {
                id: column
                x: 20
                y: 5
                width: parent.width - 40
                spacing: 0
            }
        }
    }

    Component {
        id: summary_component
        AlertRuleSummaryView {}
    }
    Component {
        id: add_component
        AddItemView {}
    }
}
