import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// "PRESETS" of the dial gauges' settings tabs: a press opens a menu to import, save or manage
// presets of `mapping_type`. A row acts 0.5 s after its release: the menu closes, then the
// "Import" or "Manage" dialog opens, or `save_preset_requested` fires (the owner answers with
// save_preset(data)). While a dialog of the button is open, its view follows `brimla`; the
// dialog is freed when it closes, however it closes, and the following ends with it.
Button {
    id: root

    // DISPATCH_DELAY: the wait between a row's release and its action.
    readonly property real dispatch_delay: 0.5

    property string mapping_type: ""
    // The kind's name in menu rows and titles ("Analog Gauge").
    property string mapping_type_friendly: ""
    property var brimla: null
    property var preset_manager: null
    // The running application's settings, handed to the save and manage views (the image
    // chooser's start folder).
    property var settings: null
    // The widget whose picture is the default preview of a saved preset.
    property Item source_widget: null
    property bool disable_save_preset: false

    // The menu of the last press, and the dialog open now (or null).
    property FixedMDDropdownMenu menu: null
    property ResponsiveDialog dialog: null

    signal import_system_preset(var preset_id)
    signal login_request()
    signal import_shared_preset(var preset)
    // The menu's save row: the owner calls save_preset with the data to save.
    signal save_preset_requested()

    text: "PRESETS"
    highlighted: true
    implicitHeight: 40

    contentItem: RowLayout {
        spacing: 8
        Label {
            text: Icons.mdi("download")
            font.family: Fonts.mdi_family
            font.pixelSize: 20
        }
        Label {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            font: root.font
        }
    }
    // Square corners.
    background: Rectangle {
        implicitWidth: 120
        color: root.down ? Theme.primary_dark : Theme.primary_color
    }

    onPressed: root._popup_menu()

    function _dialog(title, object_name) {
        const d = dialog_component.createObject(Overlay.overlay, { "title": title, "objectName": object_name })
        d.buttons = [["CLOSE", function() { d.dismiss() }]]
        d.closed.connect(function() {
            // (The button may be gone when a dialog it left open closes.)
            if (root && root.dialog === d)
                root.dialog = null
        })
        root.dialog = d
        return d
    }

    function _manage_presets() {
        const d = root._dialog("Manage " + root.mapping_type_friendly + " presets", "manage_presets_dialog")
        const view = root._view(manage_view_component, d, { "mapping_type": root.mapping_type })
        view.login_request.connect(root.login_request)
        d.open()
        return d
    }

    function _import_preset() {
        const d = root._dialog("Import", "import_preset_dialog")
        const view = browser_component.createObject(d.contentItem, { "mapping_type": root.mapping_type })
        view.preset_manager = Qt.binding(() => root.preset_manager)
        view.brimla = Qt.binding(() => root.brimla)
        view.system_preset_selected.connect(function(preset_id) {
            d.dismiss()
            root.import_system_preset(preset_id)
        })
        view.shared_preset_selected.connect(function(preset) {
            d.dismiss()
            root.import_shared_preset(preset)
        })
        view.login_request.connect(root.login_request)
        d.content = view
        d.open()
        return d
    }

    // The owner's answer to save_preset_requested: the save view with the data to save.
    function save_preset(preset_data) {
        const d = root._dialog("Save " + root.mapping_type_friendly, "save_preset_dialog")
        const view = root._view(save_view_component, d, {
            "mapping_type": root.mapping_type,
            "source_widget": root.source_widget,
            "preset_data": preset_data
        })
        view.dismiss.connect(function() { d.dismiss() })
        view.login_request.connect(root.login_request)
        d.open()
        return d
    }

    // A new menu for every press, opened on the next frame.
    function _popup_menu() {
        const friendly = root.mapping_type_friendly
        const m = menu_component.createObject(Overlay.overlay, {
            "caller": root,
            "items": [
                { "viewclass": "IconListItem", "text": "Import " + friendly + " preset", "icon": "download",
                  "height": 56, "on_release": function() { root._dispatch(function() { root._import_preset() }) } },
                { "viewclass": "IconListItem", "text": "Save " + friendly + " preset", "icon": "monitor-share",
                  "height": 56, "enabled": !root.disable_save_preset,
                  "on_release": function() { root._dispatch(function() { root.save_preset_requested() }) } },
                { "viewclass": "IconListItem", "text": "Manage " + friendly + " presets", "icon": "playlist-edit",
                  "height": 56, "on_release": function() { root._dispatch(function() { root._manage_presets() }) } }
            ]
        })
        m.closed.connect(function() { m.destroy() })
        if (root.menu && root.menu !== m)
            root.menu.dismiss()
        root.menu = m
        open_next_frame.restart()
    }

    property var _pending: null

    function _dispatch(action) {
        root._pending = action
        dispatcher.restart()
    }

    ClockTimer {
        id: open_next_frame
        interval: 0
        onTriggered: {
            if (root.menu)
                root.menu.open()
        }
    }
    ClockTimer {
        id: dispatcher
        interval: root.dispatch_delay
        onTriggered: {
            const action = root._pending
            root._pending = null
            if (root.menu)
                root.menu.dismiss()
            if (action)
                action()
        }
    }

    // A save or manage view in the dialog, following the button's facade.
    function _view(component, d, props) {
        const view = component.createObject(d.contentItem, props)
        view.brimla = Qt.binding(() => root.brimla)
        view.settings = root.settings
        d.content = view
        return view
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
        id: menu_component
        FixedMDDropdownMenu {
            objectName: "presets_menu"
            width_mult: 5
        }
    }
    Component {
        id: browser_component
        PresetBrowserView { objectName: "preset_browser" }
    }
    Component {
        id: dialog_component
        ResponsiveDialog {
            requested_width: 500
            requested_height: 600
            free_on_close: true
        }
    }
}
