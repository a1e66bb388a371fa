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
    laps_flyin: laps_flyin
    overlay_controls: [left_arrow, right_arrow, pref_lock]
    focus: true

    // Every touch down on the screen brightens the preferences and lock buttons.
    onTouched: pref_lock.brighten()

    // The page area and the arrows make room for the playback control while it is shown; the
    // arrows stand beside it, or above it while it takes the whole width.
    readonly property bool playback_shown: playback.control.visible
    readonly property real arrows_y: root.height - 15 - 45
                                     - (root.playback_shown && playback.control.layout_mode !== 0 ? playback.height : 0)

    Rectangle {
        anchors.fill: parent
        readonly property color base: ColorScheme.get_normal_background()
        color: Qt.rgba(Math.min(1, base.r * 2), Math.min(1, base.g * 2), Math.min(1, base.b * 2), 1)
    }

    // The carousel: the pages are laid into it by the screen, one shown at a time, the next
    // one slid in from the side of the arrow used.
    AnalysisCarousel {
        id: tabs
        objectName: "tabs"
        anchors.fill: parent
        anchors.margins: 5
        anchors.bottomMargin: root.playback_shown ? playback.height : 5
        clip: true
        swipe_enabled: false
        loop: true
    }

    IconButton {
        id: left_arrow
        objectName: "left_arrow"
        x: 15; y: root.arrows_y; width: 45; height: 45
        text: " " + Icons.fa("caret-left")
        onRelease: root.screen_left()
    }
    IconButton {
        id: right_arrow
        objectName: "right_arrow"
        x: root.width - width - 15
        y: root.arrows_y; width: 45; height: 45
        text: Icons.fa("caret-right") + " "
        onRelease: root.screen_right()
    }

    // Preferences (the customization menu) and the current page's lock, in the top right corner.
    PreferencesLockComboButton {
        id: pref_lock
        objectName: "pref_lock_button"
        x: root.width - width - 20
        y: 20
        locked: root.current_locked
        onToggle_lock: root._toggle_lock()
        onPreferences: root._customize_dashboard()
    }

    // ---- the customization menu, made on first use and kept ----
    property FixedMDDropdownMenu customization_popup: null
    property ResponsiveDialog page_settings_dialog: null

    function _customize_dashboard() {
        if (!root.customization_popup)
            root.customization_popup = menu_component.createObject(root)
        root.customization_popup.forced_height = root.current_locked ? 85 : 160
        root.customization_popup.open()
    }

    function _dismiss_menu() {
        if (root.customization_popup)
            root.customization_popup.dismiss()
    }

    function _lock_dashboard(locked) {
        if (!root.current_screen || locked === root.current_locked)
            return
        root.customization_popup.forced_height = locked ? 95 : 170
        root.set_current_locked(locked)
        if (locked)
            menu_close_delay.restart()
    }

    function _edit_dashboard() {
        root._dismiss_menu()
        const page = root.current_screen
        if (!page)
            return
        if (!root.page_settings_dialog) {
            const d = settings_dialog_component.createObject(root)
            d.content = page_settings_component.createObject(d.contentItem)
            d.buttons = [["CLOSE", function() { d.dismiss() }], ["SAVE", null]]
            root.page_settings_dialog = d
        }
        const dialog = root.page_settings_dialog
        dialog.content.dashboard_page_name = page.dash_name
        dialog.content.dashboard_aspect_ratio = page.dash_aspect_ratio
        dialog.set_button_callback("SAVE", function() {
            root._save_page_settings(page, dialog.content.dashboard_page_name, dialog.content.dashboard_aspect_ratio)
            dialog.dismiss()
        })
        dialog.open()
    }

    function _remove_dashboard() {
        if (root.pages_count <= 1) {
            Toasts.toast("Cannot remove: you need at least one dashboard", 5.0)
            return
        }
        root._dismiss_menu()
        let dialog = null
        dialog = Dialogs.confirm_popup("Confirm", "Remove dashboard page?", function(ok) {
            dialog.dismiss()
            if (ok)
                root.remove_current_page()
        })
    }

    onAdd_dashboard_failed: (title, message) => Dialogs.ok_popup(title, message)

    // ---- presets of dashboard pages: each dialog is made at its opening and freed when it
    // closes (its view's facade binding ends with it) ----
    // A preset view asks for the sign-in; the dashboard, always signed in, passes it on.
    signal login_request()

    function _preset_dialog(title, object_name) {
        const dialog = preset_dialog_component.createObject(Overlay.overlay, { "title": title, "objectName": object_name })
        dialog.buttons = [["CLOSE", function() { dialog.dismiss() }]]
        return dialog
    }

    // "Import Dashboard": a preset chosen in the browser closes the dialog and becomes a page.
    function _import_preset_view() {
        const dialog = root._preset_dialog("Import Dashboard", "import_dashboard_dialog")
        const view = browser_component.createObject(dialog.contentItem, { "mapping_type": root.mapping_type })
        view.preset_manager = Qt.binding(() => root.preset_manager)
        view.brimla = Qt.binding(() => root.brimla)
        view.system_preset_selected.connect(function(preset_id) {
            dialog.dismiss()
            root._on_system_preset_selected(preset_id)
        })
        view.shared_preset_selected.connect(function(preset) {
            dialog.dismiss()
            root._on_shared_preset_selected(preset)
        })
        view.login_request.connect(root.login_request)
        dialog.content = view
        dialog.open()
        return dialog
    }

    // "Save Dashboard": the current page's configuration, its picture the default preview.
    function _save_preset() {
        const page = root.current_screen
        if (!page)
            return null
        const dialog = root._preset_dialog("Save Dashboard", "save_dashboard_dialog")
        const view = root._preset_view(save_view_component, dialog, {
            "mapping_type": root.mapping_type,
            "preset_data": root.current_page_config(),
            "source_widget": page,
            "settings": root.settings
        })
        view.dismiss.connect(function() { dialog.dismiss() })
        view.login_request.connect(root.login_request)
        dialog.open()
        return dialog
    }

    // "Manage Dashboards": the user's own dashboard presets.
    function _manage_presets_view() {
        const dialog = root._preset_dialog("Manage Dashboards", "manage_dashboards_dialog")
        const view = root._preset_view(manage_view_component, dialog, { "mapping_type": root.mapping_type,
                                                                      "settings": root.settings })
        view.login_request.connect(root.login_request)
        dialog.open()
        return dialog
    }

    // A save or manage view in the dialog, bound to the screen's facade.
    function _preset_view(component, dialog, props) {
        const view = component.createObject(dialog.contentItem, props)
        view.brimla = Qt.binding(() => root.brimla)
        dialog.content = view
        return view
    }

    ClockTimer {
        id: menu_close_delay
        interval: 0.5
        onTriggered: root._dismiss_menu()
    }

    Component {
        id: menu_component
        FixedMDDropdownMenu {
            id: menu
            objectName: "customization_menu"
            caller: pref_lock
            width_mult: 5
            border_margin: 10
            items: [{
                "viewclass": buttons_panel_component,
                "height": 85,
                "dashboard_screen": root
            }]
        }
    }
    Component {
        id: buttons_panel_component
        DashboardButtonsPanel {
            objectName: "dashboard_buttons_panel"
            add_dashboard_cb: function() { root._dismiss_menu(); root._import_preset_view() }
            save_dashboard_cb: function() { root._dismiss_menu(); root._save_preset() }
            manage_presets_cb: function() { root._dismiss_menu(); root._manage_presets_view() }
            lock_dashboard_cb: function(locked) { root._lock_dashboard(locked) }
            add_gauge_cb: function() { root.add_gauge(); root._dismiss_menu() }
            edit_dashboard_cb: function() { root._edit_dashboard() }
            remove_dashboard_cb: function() { root._remove_dashboard() }
        }
    }
    Component {
        id: settings_dialog_component
        ResponsiveDialog {
            objectName: "page_settings_dialog"
            title: "Dashboard Page Settings"
            requested_width: 400
            requested_height: 300
        }
    }
    Component {
        id: preset_dialog_component
        ResponsiveDialog {
            requested_width: 500
            requested_height: 600
            free_on_close: true
        }
    }
    Component {
        id: save_view_component
        PresetSaveView { objectName: "preset_save_view" }
    }
    Component {
        id: manage_view_component
        PresetManageView { objectName: "preset_manage_view" }
    }
    Component {
        id: browser_component
        PresetBrowserView { objectName: "preset_browser" }
    }
    Component {
        id: page_settings_component
        DashboardPageSettings { objectName: "page_settings" }
    }

    PlaybackControl {
        id: playback
        objectName: "data_playback_control"
        window_width: root.width
        y: root.height - height
    }

    // The alert bar, bottom centre above a 50 dp strip. Its box fills the screen: the bar
    // rises to a share of its parent's height, so the parent must be as high as the screen.
    Item {
        objectName: "popup_alert_box"
        anchors.fill: parent
        PopupAlertView {
            id: popup_alert
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 50
        }
    }

    FlyinPanel {
        id: laps_flyin
        objectName: "laps_flyin"
        width: 250
        height: root.height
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
