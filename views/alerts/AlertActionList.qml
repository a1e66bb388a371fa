import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The rule screen of the alert rule editor: the active range (low threshold, range type, high
// threshold), the activation and deactivation delays, and the rule's actions with the add item.
//
// Loading a rule only shows it: the fields take the rule's values (the channel's minimum and
// maximum for a threshold it does not use) and nothing is written into the rule. Every change the
// user makes is written at once.
Item {
    id: root

    property var alertrule: null
    property var min_value: null
    property var max_value: null
    property var precision: null
    readonly property int max_alertactions: AlertEditorRules.MAX_ALERTACTIONS

    // Narrow windows get shorter labels; narrow screens stack the range controls (below 460 dp)
    // and put "Active range:" above them (below 550 dp). Those limits hold for a 60 dp range-type
    // drop-down; ours is as wide as its texts and its arrow need, and both limits grow with it, so
    // that the range row always fits inside the screen's 20 dp paddings.
    readonly property bool narrow: root.Window.width <= 450
    readonly property real _controls_width: low_area.implicitWidth + 5 + range_selector.implicitWidth + 5
                                            + high_area.implicitWidth
    readonly property bool stacked: root.width < Math.max(460, root._controls_width + 40)
    readonly property bool label_above: root.width < Math.max(550, range_label.implicitWidth + 10
                                                              + root._controls_width + 40)
    readonly property real _min: root._number(root.min_value, 0)
    readonly property real _max: root._number(root.max_value, 0)
    readonly property real step_value: AlertEditorRules.threshold_step(root._min, root._max)

    readonly property alias back_button: back_button
    readonly property alias low_area: low_area
    readonly property alias high_area: high_area
    readonly property alias low_field: low_area.field
    readonly property alias high_field: high_area.field
    readonly property alias range_selector: range_selector
    readonly property alias activate_field: activate_field
    readonly property alias deactivate_field: deactivate_field
    readonly property alias grid: grid
    property var summaries: []
    property Item add_item: null
    // The dialog opened last and its tile chooser.
    property var _dialog: null
    property var _selector: null

    // Nothing the fields report before the first rule is loaded, or while a rule is loaded, is
    // written into the rule.
    property bool _loading: true

    signal close()
    signal edit_action(var action)
    signal rule_updated()

    function _number(v, fallback) { return typeof v === "number" && isFinite(v) ? v : fallback }

    function refresh_view() {
        if (!root.alertrule)
            return
        root._refresh_grid()
        root._loading = true
        const rule = root.alertrule
        low_area.field.value = root._number(rule.low_threshold, root._min)
        high_area.field.value = root._number(rule.high_threshold, root._max)
        activate_field.value = root._number(rule.activate_sec, 0)
        deactivate_field.value = root._number(rule.deactivate_sec, 0)
        range_selector.setValueMap(range_selector.value_map)
        range_selector.setFromValue(rule.range_type)
        low_area.set_shown(AlertEditorRules.shows_low(rule.range_type), false)
        high_area.set_shown(AlertEditorRules.shows_high(rule.range_type), false)
        root._loading = false
    }

    function _refresh_grid() {
        for (const s of root.summaries.concat(root.add_item ? [root.add_item] : [])) {
            s.visible = false
            s.parent = null
            s.destroy()
        }
        const actions = AlertEditorRules.actions(root.alertrule)
        const made = []
        for (const action of actions) {
            const summary = summary_component.createObject(grid, { "alertaction": action })
            summary.Layout.fillWidth = true
            summary.edit.connect(root.edit_action)
            summary.remove.connect(root._delete_action)
            made.push(summary)
        }
        root.summaries = made
        root.add_item = null
        if (actions.length < root.max_alertactions) {
            const add = add_component.createObject(grid, { "title": actions.length === 0 ? "Add new Action" : "" })
            add.Layout.fillWidth = true
            add.select.connect(root._add_action)
            root.add_item = add
        }
    }

    // Both threshold fields show the rule's thresholds (a null one leaves its field as it is).
    function _show_thresholds() {
        root._loading = true
        low_area.field.value = root._number(root.alertrule.low_threshold, low_area.field.value)
        high_area.field.value = root._number(root.alertrule.high_threshold, high_area.field.value)
        root._loading = false
    }

    function _on_threshold(which, value) {
        if (root._loading || !root.alertrule)
            return
        AlertEditorRules.set_rule_value(root.alertrule, which, value)
        AlertEditorRules.keep_range_ordered(root.alertrule)
        root._show_thresholds()
        root.rule_updated()
    }

    function _on_delay(which, value) {
        if (root._loading || !root.alertrule)
            return
        AlertEditorRules.set_rule_value(root.alertrule, which, value)
        root.rule_updated()
    }

    function _on_range_type(range_type) {
        if (root._loading || !root.alertrule || range_type === undefined)
            return
        AlertEditorRules.apply_range_type(root.alertrule, range_type, low_area.field.value, high_area.field.value)
        low_area.set_shown(AlertEditorRules.shows_low(range_type), true)
        high_area.set_shown(AlertEditorRules.shows_high(range_type), true)
        root._show_thresholds()
        root.rule_updated()
    }

    function _add_action() {
        const offered = AlertEditorRules.offered_actions(root.alertrule)
        if (offered.length === 0) {
            Toasts.toast("No more actions available")
            return
        }
        const selector = AlertActionEditorFactory.create_selector(offered, null)
        const rule = root.alertrule
        let dialog = null
        dialog = Dialogs.editor_popup("Select Action", selector, function(confirmed) {
            if (confirmed && selector.selected_item) {
                const action = AlertEditorRules.add_offered_action(rule, selector.selected_item.key)
                if (action)
                    root.edit_action(action)
                root._refresh_grid()
            }
            dialog.dismiss()
        }, null, Qt.size(500, 350), false, null, "CANCEL", "SAVE")
        root._dialog = dialog
        root._selector = selector
    }

    function _delete_action(action) {
        const rule = root.alertrule
        let dialog = null
        dialog = Dialogs.confirm_popup("Delete", AlertEditorRules.delete_action_message(action), function(confirmed) {
            if (confirmed) {
                AlertEditorRules.remove_action(rule, action)
                root._refresh_grid()
                root.rule_updated()
            }
            dialog.dismiss()
        })
        root._dialog = dialog
    }

    onAlertruleChanged: root.refresh_view()

    TouchRippleIconButton {
        id: back_button
        objectName: "back_button"
        icon: "arrow-left"
        icon_size: 30
        x: 5
        y: 5
        onRelease: root.close()
    }

    ScrollContainer {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: back_button.y + back_button.height

        Item {
            width: scroll.width
            height: content.implicitHeight + 15

            ColumnLayout {
                id: content
                x: 20
                width: parent.width - 40
                spacing: 10

                GridLayout {
                    columns: root.label_above ? 1 : 2
                    columnSpacing: 10
                    rowSpacing: 0
                    Layout.fillWidth: true

                    FieldLabel {
                        id: range_label
                        text: "Active range:"
                        weight: "regular"
                        font.pixelSize: 18
                        horizontalAlignment: root.label_above ? Text.AlignHCenter : Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        Layout.fillWidth: root.label_above
                        Layout.preferredHeight: 50
                    }
                    GridLayout {
                        columns: root.stacked ? 1 : 3
                        columnSpacing: 5
                        rowSpacing: 5
                        Layout.alignment: Qt.AlignHCenter

                        AlertThresholdArea {
                            id: low_area
                            objectName: "low_area"
                            collapse: root.stacked
                            field.objectName: "low_field"
                            field.precision: root._number(root.precision, 0)
                            field.step_value: root.step_value
                            field.min_value: AlertEditorRules.field_bound(root._min, false)
                            field.max_value: AlertEditorRules.field_bound(root._max, true)
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredHeight: implicitHeight
                            Connections {
                                target: low_area.field
                                function onValueChanged() { root._on_threshold("low", low_area.field.value) }
                            }
                        }
                        MappedSpinner {
                            id: range_selector
                            objectName: "range_selector"
                            font.weight: Fonts.weight("light")
                            value_map: ({ "-": "to", "<=": "up to", ">=": "and up" })
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredHeight: 40
                            onValue: (stored) => root._on_range_type(stored)
                        }
                        AlertThresholdArea {
                            id: high_area
                            objectName: "high_area"
                            collapse: root.stacked
                            field.objectName: "high_field"
                            field.precision: root._number(root.precision, 0)
                            field.step_value: root.step_value
                            field.min_value: AlertEditorRules.field_bound(root._min, false)
                            field.max_value: AlertEditorRules.field_bound(root._max, true)
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredHeight: implicitHeight
                            Connections {
                                target: high_area.field
                                function onValueChanged() { root._on_threshold("high", high_area.field.value) }
                            }
                        }
                    }
                }
                HLineSeparator {}
                AlertDelayRow {
                    text: root.narrow ? "Active after (sec.):" : "Active after:"
                    unit: root.narrow ? "" : "sec."
                    Layout.fillWidth: true
                    SpinValueField {
                        id: activate_field
                        objectName: "activate_field"
                        width: 180
                        min_value: 0
                        input_filter: "int"
                        onValueChanged: root._on_delay("activate", activate_field.value)
                    }
                }
                HLineSeparator {}
                AlertDelayRow {
                    text: root.narrow ? "Deactive after (sec.):" : "Deactive after:"
                    unit: root.narrow ? "" : "sec."
                    Layout.fillWidth: true
                    SpinValueField {
                        id: deactivate_field
                        objectName: "deactivate_field"
                        width: 180
                        min_value: 0
                        input_filter: "int"
                        onValueChanged: root._on_delay("deactivate", deactivate_field.value)
                    }
                }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    FieldLabel {
                        text: "Alerts"
                        weight: "regular"
                        font.pixelSize: 18
                        verticalAlignment: Text.AlignVCenter
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 40
                    }
                    HLineSeparator {}
                }
                ColumnLayout {
                    id: grid
                    objectName: "action_grid"
                    spacing: 10
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: summary_component
        AlertActionSummaryView {}
    }
    Component {
        id: add_component
        AddItemView {}
    }
}
