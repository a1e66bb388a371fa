import QtQuick
import QtQuick.Window
import Brimla.Uix
import Brimla.Gauge

// The one "Customize Channel" popup of the application, with its "Gauge Overrides" and
// "Alerts" tabs. Built once into the popup cache; the picker that opens it points SAVE and
// "Restore defaults" at its channel. 0.5 s after each dismissal it goes back to its first tab
// and the rule list. Its height is fixed by the window's width when it is built.
ResponsiveDialog {
    id: root

    readonly property alias overrides_tab: overrides
    readonly property alias alerts_tab: alerts
    readonly property alias preferences: preferences

    title: "Customize Channel"
    requested_width: 650
    requested_height: 500

    content: ChannelPreferences {
        id: preferences
        ChannelOverrideEditor {
            id: overrides
            objectName: "overrides_tab"
        }
        ChannelAlertsEditor {
            id: alerts
            objectName: "alerts_tab"
        }
    }
    buttons: [["CANCEL", function() { root.dismiss() }],
              ["SAVE", function(button) { preferences.do_save_callback(button) }]]

    function _window_width() {
        const window = root.parent ? root.parent.Window.window : null
        if (window && window.width > 0)
            return window.width
        return root.parent && root.parent.width > 0 ? root.parent.width : 1000
    }

    Binding {
        target: overrides
        property: "window_width"
        value: root._window_width()
    }

    Connections {
        target: overrides
        function onOverride_values_updated() { alerts.override_values_updated(overrides) }
    }

    ClockTimer {
        id: reset_timer
        interval: 0.5
        onTriggered: {
            alerts.reset()
            preferences.select_tab(0)
        }
    }

    onDismissed: reset_timer.restart()

    Component.onCompleted: {
        overrides.window_width = root._window_width()
        root.requested_height = overrides._orientation === "horizontal" ? 500 : 800
    }
}
