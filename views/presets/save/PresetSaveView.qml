import QtQuick
import Brimla.Uix
import Brimla.Views

// Saving a look as a cloud preset: "Create New" (NEW opens the editor for a new preset) or
// "Replace Existing" (one of the user's own presets, opened with its values). The editor sits
// in the "Save" dialog; SAVE uploads, and a success closes it and fires `dismiss`. A failed save
// keeps the dialog open with what the user typed.
//
//     PresetSaveView { brimla: ...; mapping_type: "analog_gauge"; preset_data: visual_settings
//                      source_widget: gauge; settings: ...; onDismiss: dialog.dismiss() }
PresetSaveLogic {
    id: root

    // The running application's settings (the image chooser's start folder).
    property var settings: null
    readonly property alias tabs: tabs
    readonly property alias create_new_tab: create_new_tab
    readonly property alias replace_tab: replace_tab
    // The open "Save" dialog, or null.
    property var save_dialog: null

    function open_editor(preset) {
        if (root.save_dialog)
            return root.save_dialog
        root.preset = preset
        const d = dialog_component.createObject(root, { "settings": root.settings })
        const editor = d.editor
        if (preset) {
            editor.name = preset.name === undefined || preset.name === null ? "" : String(preset.name)
            editor.notes = preset.notes === undefined || preset.notes === null ? "" : String(preset.notes)
            editor.private_ = Number(preset.private_) === 1
        }
        editor.preview_image = root.preview_source
        editor.preview_image_selected.connect(function(path) {
            if (root.update_preview_image(path))
                editor.preview_image = root.preview_source
        })
        d.buttons = [["CANCEL", function() { d.dismiss() }],
                     ["SAVE", function() { root.save(editor.name, editor.notes, editor.private_) }]]
        d.closed.connect(function() {
            if (root && root.save_dialog === d)
                root.save_dialog = null
        })
        root.save_dialog = d
        d.open()
        return d
    }

    onSaved: {
        if (root.save_dialog)
            root.save_dialog.dismiss()
    }

    FixedMDTabs {
        id: tabs
        objectName: "save_tabs"
        anchors.fill: parent
        anchors.margins: 10

        CreateNewTab {
            id: create_new_tab
            objectName: "create_new_tab"
            title: "Create New"
            brimla: root.brimla
            onCreate_new: root.open_editor(null)
            onLogin_request: root.login_request()
        }
        SharedPresetsView {
            id: replace_tab
            objectName: "replace_existing_tab"
            title: "Replace Existing"
            mapping_type: root.mapping_type
            brimla: root.brimla
            onPreset_selected: function(preset) { root.open_editor(preset) }
            onLogin_request: root.login_request()
        }

        onTab_switch: function(tabs, tab) {
            if (tab && tab.on_show)
                tab.on_show()
        }
    }

    Component {
        id: dialog_component
        PresetEditorDialog {
            objectName: "save_dialog"
            title: "Save"
        }
    }
}
