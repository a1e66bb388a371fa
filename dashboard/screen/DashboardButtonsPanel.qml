import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The one item of the dashboard's customization menu: a top row with Add (a page from a
// preset), Save (the page as a preset), Manage (the user's presets) and the page's lock,
// and, while the page is unlocked, the sub-panel with Add gauge, Settings and Remove. Each
// opening of the menu copies the current page's lock into `dashboard_locked`; a change of it
// shows or hides the sub-panel and then reports the new state through `lock_dashboard_cb`.
ColumnLayout {
    id: root

    property bool dashboard_locked: true
    property var dashboard_screen: null // the DashboardScreen
    // Functions: each called with the panel (the sub-panel's with the sub-panel), the lock's
    // with the new state.
    property var add_dashboard_cb: null
    property var save_dashboard_cb: null
    property var manage_presets_cb: null
    property var edit_dashboard_cb: null
    property var remove_dashboard_cb: null
    property var lock_dashboard_cb: null
    property var add_gauge_cb: null
    readonly property alias sub_panel: sub_panel

    spacing: 0

    function _call(cb, arg) {
        if (typeof cb === "function")
            cb(arg)
    }

    function _sync_lock() {
        if (root.dashboard_screen)
            root.dashboard_locked = root.dashboard_screen.current_locked
    }

    onDashboard_screenChanged: _sync_lock()
    Component.onCompleted: _sync_lock()
    onDashboard_lockedChanged: root._call(root.lock_dashboard_cb, root.dashboard_locked)

    Connections {
        target: root.dashboard_screen ? root.dashboard_screen.customization_popup : null
        ignoreUnknownSignals: true
        function onPre_open() { root._sync_lock() }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 10
        Layout.bottomMargin: 15 + 20 // the captions hang below the buttons
        spacing: 0 // at least 30 dp between the 40 dp icons

        VerticalIconButton {
            width: 64 // the caption is as wide as the button
            objectName: "add_dashboard_button"
            label_text: "Add"
            icon: "card-plus-outline"
            onRelease: root._call(root.add_dashboard_cb, root)
        }
        VerticalIconButton {
            width: 64
            objectName: "save_dashboard_button"
            label_text: "Save"
            icon: "monitor-share"
            onRelease: root._call(root.save_dashboard_cb, root)
        }
        VerticalIconButton {
            width: 64
            objectName: "manage_presets_button"
            label_text: "Manage"
            icon: "playlist-edit"
            onRelease: root._call(root.manage_presets_cb, root)
        }
        VerticalIconButton {
            width: 64
            objectName: "lock_dashboard_button"
            label_text: root.dashboard_locked ? "Locked" : "Unlocked"
            icon: root.dashboard_locked ? "lock" : "lock-open-variant"
            onRelease: root.dashboard_locked = !root.dashboard_locked
        }
    }

    EditRemoveDashboardSubpanel {
        id: sub_panel
        objectName: "edit_remove_subpanel"
        Layout.fillWidth: true
        visible: !root.dashboard_locked
        add_gauge_cb: root.add_gauge_cb
        edit_dashboard_cb: root.edit_dashboard_cb
        remove_dashboard_cb: root.remove_dashboard_cb
    }
}
