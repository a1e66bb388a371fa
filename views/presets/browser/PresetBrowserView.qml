import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// The preset browser: the tabs "System" (the local store's presets of `mapping_type`), "Yours"
// (the signed-in user's cloud presets) and "Shared" (everybody's shared ones). Choosing a preset
// opens its details; IMPORT there hands it to the owner through `system_preset_selected` (the
// local preset's id) or `shared_preset_selected` (the cloud record).
ColumnLayout {
    id: root

    property string mapping_type: ""
    property var preset_manager: null
    property var brimla: null

    readonly property Item system_tab: system_tab
    readonly property Item yours_tab: yours_tab
    readonly property Item shared_tab: shared_tab
    // The detail dialog while it is open.
    property ResponsiveDialog detail_dialog: null

    signal system_preset_selected(var preset_id)
    signal shared_preset_selected(var preset)
    signal login_request()

    spacing: 0

    FixedMDTabs {
        id: tabs
        objectName: "preset_browser_tabs"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 10
        onTab_switch: (bar, tab) => tab.on_show()

        SystemPresetsViewTab {
            id: system_tab
            objectName: "system_presets_tab"
            title: "System"
            mapping_type: root.mapping_type
            preset_manager: root.preset_manager
            onPreset_selected: (preset) => root._preset_selected(preset)
        }
        SharedPresetsView {
            id: yours_tab
            objectName: "yours_presets_tab"
            title: "Yours"
            mapping_type: root.mapping_type
            brimla: root.brimla
            onPreset_selected: (preset) => root._preset_selected(preset)
            onRate_requested: (preset) => root._rate_requested(preset)
            onReport_requested: (widget, preset) => root._report_requested(widget, preset)
            onLogin_request: root.login_request()
        }
        SharedPresetsView {
            id: shared_tab
            objectName: "shared_presets_tab"
            title: "Shared"
            public_: true
            mapping_type: root.mapping_type
            brimla: root.brimla
            onPreset_selected: (preset) => root._preset_selected(preset)
            onRate_requested: (preset) => root._rate_requested(preset)
            onReport_requested: (widget, preset) => root._report_requested(widget, preset)
            onLogin_request: root.login_request()
        }
    }

    // Both cloud lists load again (a rating or a report was accepted).
    function reload_cloud_tabs() {
        yours_tab.reload_view()
        shared_tab.reload_view()
    }

    // A preset chosen in any tab: its details in a dialog titled with its name (plain text).
    function _preset_selected(preset) {
        const fields = PresetBrowserSupport.preset_fields(preset)
        const dialog = dialog_component.createObject(Overlay.overlay, { "title": fields.name })
        const view = detail_component.createObject(dialog.contentItem, {
            "brimla": root.brimla,
            "preset": preset,
            "highlight_text": PresetViewRules.get_preset_highlight_text(preset),
            "preview_image_path": fields.preview_image_path,
            "rating": fields.rating,
            "rating_count": fields.rating_count,
            "notes": fields.notes,
            "preset_owner_type": PresetViewRules.owner_type(preset, root.brimla)
        })
        view.rate_requested.connect(function(p) { root._rate_requested(p) })
        view.report_requested.connect(function(widget, p) { root._report_requested(widget, p) })
        dialog.content = view
        dialog.buttons = [["CANCEL", function() { dialog.dismiss() }],
                          ["IMPORT", function() {
                              dialog.dismiss()
                              if (fields.online)
                                  root.shared_preset_selected(preset)
                              else
                                  root.system_preset_selected(fields.mapping_id)
                          }]]
        root.detail_dialog = dialog
        dialog.open()
        return dialog
    }

    // Rating a cloud preset: the rating dialog; an accepted rating reloads both cloud tabs.
    function _rate_requested(preset) {
        const fields = PresetBrowserSupport.preset_fields(preset)
        const dialog = PresetDialogs.rating_selector_dialog(root.brimla, "presets", fields.preset_id,
                                                            function() { root.reload_cloud_tabs() })
        // Opened again, as the rating dialog is made open: it shows once.
        if (dialog)
            dialog.open()
        return dialog
    }

    // Reporting: a menu with one red row on the pressed button; the row opens the report dialog,
    // and an accepted report reloads both cloud tabs.
    function _report_requested(widget, preset) {
        const fields = PresetBrowserSupport.preset_fields(preset)
        let menu = null
        menu = report_menu_component.createObject(Overlay.overlay, {
            "caller": widget,
            "items": [{
                "viewclass": report_row_component,
                "text": "Report preset",
                "height": 45,
                "on_release": function() {
                    menu.dismiss()
                    const dialog = PresetDialogs.report_dialog(root.brimla, "presets", fields.preset_id, fields.name,
                                                               function() { root.reload_cloud_tabs() })
                    if (dialog)
                        dialog.open()
                }
            }]
        })
        menu.closed.connect(function() { menu.destroy() })
        menu.open()
        return menu
    }

    Component {
        id: detail_component
        PresetDetailView { objectName: "preset_detail_view" }
    }
    Component {
        id: dialog_component
        ResponsiveDialog {
            objectName: "preset_detail_dialog"
            requested_width: 500
            requested_height: 600
            free_on_close: true
        }
    }
    Component {
        id: report_menu_component
        FixedMDDropdownMenu {
            objectName: "report_preset_menu"
            width_mult: 3 // the toolkit counts whole increments
            hor_growth: "left"
        }
    }
    Component {
        id: report_row_component
        ReportPresetRow {}
    }
}
