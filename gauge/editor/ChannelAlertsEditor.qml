import QtQuick
import Brimla.Theme

// The "Alerts" tab of the Customize Channel popup: the alert rule editor (AlertRulesView of
// Brimla.Views) on the channel's rules. The editor is made by name when the tab is built; where
// it is not available the tab says so.
Item {
    id: root

    property string title: "Alerts"
    property string channel: ""
    property real min_value: -1000
    property real max_value: 1000
    property int precision: 2
    property var alertrule_collection: null
    readonly property Item rules_view: root._view

    // The editor, made by name (its type is not known here).
    property var _view: null

    // The overrides tab changed the range or the precision.
    function override_values_updated(editor) {
        root.min_value = editor.min_value
        root.max_value = editor.max_value
        root.precision = editor.precision
        if (root._view && typeof root._view.override_values_updated === "function")
            root._view.override_values_updated(editor)
    }

    // Back to the rule list, as after every dismissal: the editor's own close of a rule screen
    // clears the open rule and action and sets its title back to "Alerts".
    function reset() {
        root.title = "Alerts"
        if (root._view)
            root._view._on_close_group()
    }

    function _push() {
        if (!root._view)
            return
        root._view.channel = root.channel
        root._view.min_value = root.min_value
        root._view.max_value = root.max_value
        root._view.precision = root.precision
        root._view.alertrule_collection = root.alertrule_collection
    }

    onChannelChanged: if (root._view) root._view.channel = root.channel
    onMin_valueChanged: if (root._view) root._view.min_value = root.min_value
    onMax_valueChanged: if (root._view) root._view.max_value = root.max_value
    onPrecisionChanged: if (root._view) root._view.precision = root.precision
    onAlertrule_collectionChanged: if (root._view) root._view.alertrule_collection = root.alertrule_collection

    Component.onCompleted: {
        try {
            root._view = Qt.createQmlObject("import Brimla.Views\nAlertRulesView { anchors.fill: parent }", root,
                                            "ChannelAlertsEditor")
        } catch (error) {
            root._view = null
        }
        if (root._view) {
            root._push()
            if ("title" in root._view)
                root._view.titleChanged.connect(function() { root.title = root._view.title })
        }
    }

    Text {
        objectName: "alerts_unavailable"
        visible: !root._view
        anchors.centerIn: parent
        width: parent.width - 40
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: "The alert rule editor is not available in this build."
        textFormat: Text.PlainText
        color: Theme.secondary_foreground_color
        font.pixelSize: 16
    }
}
