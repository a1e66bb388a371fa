import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
import Brimla.Dashboard

// The dashboard tab: the carousel of pages, the page arrows, the lock and preferences
// button, the playback control, the laps fly-in on the right and the alert bar at the
// bottom centre. The rules are DashboardScreenBase's.
DashboardScreenBase {
    id: root

    objectName: "dashboard_screen"
    laps_view: laps_view
    playback_control: playback.control
    popup_alert: popup_alert
    tabs: tabs
    focus: true

    onLaps_showingChanged: laps_showing ? laps_flyin.show() : laps_flyin.hide()

    Rectangle {
        anchors.fill: parent
        readonly property color base: ColorScheme.get_normal_background()
        color: Qt.rgba(Math.min(1, base.r * 2), Math.min(1, base.g * 2), Math.min(1, base.b * 2), 1)
    }

    // The carousel: the pages are laid into it by the screen, one shown at a time.
    Item {
        id: tabs
        objectName: "tabs"
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.bottomMargin: playback.control.blocked ? 10 : playback.height + 10
        clip: true
    }

    TapHandler { onTapped: pref_lock.brighten() }

    IconButton {
        id: left_arrow
        objectName: "left_arrow"
        x: 15; y: 15; width: 45; height: 45
        text: " " + Icons.fa("caret-left")
        onRelease: root.screen_left()
    }
    IconButton {
        id: right_arrow
        objectName: "right_arrow"
        x: root.width - width - 15 - 250 * (laps_flyin.is_hidden ? 0 : 1) - 20
        y: 15; width: 45; height: 45
        text: Icons.fa("caret-right") + " "
        onRelease: root.screen_right()
    }

    // Preferences (the customization menu) and the current page's lock.
    Item {
        id: pref_lock
        objectName: "pref_lock_button"
        width: 50; height: 50
        x: right_arrow.x - width - 20
        y: 20
        function brighten() { preferences_button.brighten(); lock_button.brighten() }
        IconButton {
            id: preferences_button
            objectName: "preferences_button"
            width: 40; height: 40
            text: Icons.fa("cog")
            onPress: menu.open()
        }
        Rectangle {
            id: lock_button
            objectName: "lock_button"
            function brighten() {}
            width: 25; height: 25; radius: 12.5
            anchors.right: parent.right; anchors.bottom: parent.bottom
            color: root.current_locked ? "#C0392B" : "#27AE60"
            Text {
                anchors.centerIn: parent
                text: root.current_locked ? Icons.fa("lock") : Icons.fa("lock-open")
                font.family: Fonts.fa_family
                font.pixelSize: parent.height / 2
                color: "white"
            }
            TapHandler { onTapped: root._toggle_lock() }
        }
        Menu {
            id: menu
            objectName: "customization_menu"
            y: pref_lock.height
            MenuItem {
                objectName: "menu_lock"
                text: root.current_locked ? "Locked" : "Unlocked"
                onTriggered: root._toggle_lock()
            }
            MenuItem {
                objectName: "add_gauge_button"
                text: "Add gauge"
                enabled: !root.current_locked
                onTriggered: root.add_gauge()
            }
            MenuItem {
                objectName: "menu_settings"
                text: "Settings"
                enabled: !root.current_locked
                onTriggered: { name_field.text = root.current_screen ? root.current_screen.dash_name : ""; settings_dialog.open() }
            }
            MenuItem {
                objectName: "menu_add_page"
                text: "Add"
                onTriggered: root.add_page()
            }
            MenuItem {
                objectName: "menu_remove"
                text: "Remove"
                enabled: !root.current_locked
                onTriggered: remove_dialog.open()
            }
        }
    }

    Dialog {
        id: settings_dialog
        objectName: "page_settings_dialog"
        title: "Dashboard Page Settings"
        anchors.centerIn: parent
        width: 400; height: 300
        modal: true
        TextField { id: name_field; width: parent.width; maximumLength: 25 }
        footer: DialogButtonBox {
            Button { text: "CLOSE"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "SAVE"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: root.rename_current(name_field.text)
    }
    Dialog {
        id: remove_dialog
        objectName: "remove_dialog"
        title: "Confirm"
        anchors.centerIn: parent
        modal: true
        Label { text: "Remove dashboard page?" }
        footer: DialogButtonBox {
            Button { text: "CANCEL"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "OK"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: root.remove_current_page()
    }

    PlaybackControl {
        id: playback
        objectName: "data_playback_control"
        window_width: root.width
        y: root.height - height
    }

    // The alert bar, bottom centre above a 50 dp strip.
    Item {
        anchors.left: parent.left; anchors.right: parent.right
        anchors.bottom: parent.bottom; anchors.bottomMargin: 50
        height: popup_alert.height
        PopupAlertView { id: popup_alert }
    }

    FlyinPanel {
        id: laps_flyin
        objectName: "laps_flyin"
        width: 250
        height: root.height
        onIs_hiddenChanged: root.laps_showing = !is_hidden
        Item {
            LapsList {
                id: laps_view
                objectName: "laps_view"
                anchors.fill: parent
                onLaps_loadingChanged: laps_loading ? spinner.start_spinning() : spinner.stop_spinning()
            }
            Label {
                objectName: "laps_note"
                anchors.centerIn: parent
                text: root.listed_count === 0 && !laps_view.laps_loading ? "No sessions" : ""
            }
            GifProgressSpinner {
                id: spinner
                width: 75; height: 75
                anchors.centerIn: parent
                spinning: false
            }
        }
        Rectangle {
            height: 100
            color: ColorScheme.get_primary()
            Label { anchors.centerIn: parent; text: "Laps"; rotation: 90 }
        }
    }
}
