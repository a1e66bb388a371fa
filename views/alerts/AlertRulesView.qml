import QtQuick
import Brimla.Uix
import Brimla.Views

// The editor of one channel's alert rules, in three screens that slide into each other: the rule
// list ("rule_list"), the settings and actions of one rule ("group_list") and the editor of one
// action ("action_editor"). The host sets the collection, the channel and its range and shows
// `title` as the caption.
//
// The editor changes the collection it is given in place. A host that lets the user cancel gives
// it a copy of the stored collection and stores the copy when the user saves, so that the running
// alert pass never sees edits that were not saved.
Item {
    id: root

    property string title: "Alerts"
    property string channel: ""
    property var min_value: null
    property var max_value: null
    property var precision: null
    property var current_alertrule: null
    property var current_action: null
    property var alertrule_collection: null

    readonly property var screen_names: ["rule_list", "group_list", "action_editor"]
    // The screen shown (or being slid to).
    property string current_screen: "rule_list"
    readonly property alias rule_list: rule_list
    readonly property alias group_list: group_list
    readonly property alias action_editor: action_editor
    readonly property real transition_duration: 0.4
    readonly property bool transition_running: slide.running

    // Copies the range of the override editor (its max_value, min_value and precision).
    function override_values_updated(override_editor) {
        root.max_value = override_editor.max_value
        root.min_value = override_editor.min_value
        root.precision = override_editor.precision
    }

    function _refresh_rules_list() { rule_list.refresh_view() }

    function _refresh_title() {
        root.title = AlertEditorRules.editor_title(root.channel, root.current_alertrule, root.current_action)
    }

    function _refresh_both() {
        rule_list.refresh_view()
        group_list.refresh_view()
    }

    function _slide_to(name) {
        root.current_screen = name
        slide.animate_to(root.screen_names.indexOf(name), root.transition_duration, "in_out_cubic")
    }

    function _on_rule_select(rule) {
        if (group_list.alertrule === rule)
            group_list.refresh_view()
        else
            group_list.alertrule = rule
        root.current_alertrule = rule
        root._slide_to("group_list")
    }

    // Back to the rule list: also what the host calls to reset the editor when its popup closes.
    function _on_close_group() {
        root._slide_to("rule_list")
        root.current_action = null
        root.current_alertrule = null
        root.title = "Alerts"
        root._refresh_rules_list()
    }

    function _on_close_action_editor() {
        root._slide_to("group_list")
        root.current_action = null
        group_list.refresh_view()
    }

    function _on_edit_action(action) {
        if (action_editor.alertaction === action)
            action_editor._load_editor()
        else
            action_editor.alertaction = action
        root.current_action = action
        root._slide_to("action_editor")
    }

    onCurrent_alertruleChanged: root._refresh_title()
    onCurrent_actionChanged: root._refresh_title()

    clip: true

    // 0: the rule list, 1: the rule screen, 2: the action editor
    EasedAnimation {
        id: slide
    }

    AlertRuleList {
        id: rule_list
        objectName: "rule_list"
        width: root.width
        height: root.height
        x: (0 - slide.value) * root.width
        visible: Math.abs(0 - slide.value) < 1
        alertrule_collection: root.alertrule_collection
        precision: root.precision
        min_value: root.min_value
        onSelect: (rule) => root._on_rule_select(rule)
        onRule_updated: root._refresh_both()
    }
    AlertActionList {
        id: group_list
        objectName: "group_list"
        width: root.width
        height: root.height
        x: (1 - slide.value) * root.width
        visible: Math.abs(1 - slide.value) < 1
        min_value: root.min_value
        max_value: root.max_value
        precision: root.precision
        onClose: root._on_close_group()
        onEdit_action: (action) => root._on_edit_action(action)
        onRule_updated: root._refresh_both()
    }
    AlertActionEditor {
        id: action_editor
        objectName: "action_editor"
        width: root.width
        height: root.height
        x: (2 - slide.value) * root.width
        visible: Math.abs(2 - slide.value) < 1
        onClose: root._on_close_action_editor()
        onRule_updated: root._refresh_both()
    }
}
