import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The user's own cloud presets of one kind: search, the paged list (the next page loads near
// the list's end), and the "Edit" dialog of a chosen preset with DELETE and SAVE.
//
//     PresetManageView { brimla: ...; mapping_type: "analog_gauge"; settings: ... }
PresetManageLogic {
    id: root

    readonly property real scroll_bar_width: DialogSizing.is_mobile_platform ? 2 : 10
    // The running application's settings (the image chooser's start folder).
    property var settings: null
    readonly property alias search_field: search_field
    readonly property alias list: list
    readonly property alias login_button: login_button
    readonly property alias spinner: spinner
    property var edit_dialog: null
    property var confirm_dialog: null
    property var snackbar: null

    // The list's position as 1 at the top and 0 at the end.
    function scroll_y() {
        const range = list.contentHeight - list.height
        return range > 0 ? 1 - (list.contentY - list.originY) / range : 1
    }

    function open_editor(preset) {
        if (root.edit_dialog)
            return root.edit_dialog
        root.edit_preset(preset)
        const d = dialog_component.createObject(root, { "settings": root.settings })
        const editor = d.editor
        editor.name = preset.name === undefined || preset.name === null ? "" : String(preset.name)
        editor.notes = preset.notes === undefined || preset.notes === null ? "" : String(preset.notes)
        editor.private_ = Number(preset.private_) === 1
        editor.preview_image_url = preset.preview_image_url ? String(preset.preview_image_url) : ""
        editor.preview_image_selected.connect(function(path) {
            if (root.update_preview_image(path))
                editor.preview_image = root.preview_source
        })
        d.buttons = [["CANCEL", function() { d.dismiss() }],
                     ["DELETE", function() { root.confirm_delete(editor.name) }],
                     ["SAVE", function() { root.save_edit(editor.name, editor.notes, editor.private_) }]]
        d.closed.connect(function() {
            if (root && root.edit_dialog === d)
                root.edit_dialog = null
        })
        root.edit_dialog = d
        d.open()
        return d
    }

    function confirm_delete(name) {
        root.confirm_dialog = Dialogs.choice_popup("Confirm Delete", root.delete_message(name), ["CANCEL", "DELETE"],
                                                   function(choice) {
            if (choice === "DELETE")
                root.delete_edited()
            else
                root._close_confirmation()
        })
    }

    function _close_confirmation() {
        if (root.confirm_dialog)
            root.confirm_dialog.dismiss()
        root.confirm_dialog = null
    }

    function _close_editor() {
        root._close_confirmation()
        if (root.edit_dialog)
            root.edit_dialog.dismiss()
    }

    onEdit_saved: root._close_editor()
    onDeleted: root._close_editor()
    onDelete_failed: root._close_editor()
    onLoad_failed: {
        if (!root.snackbar)
        {
            root.snackbar = snackbar_component.createObject(root)
            root.snackbar.retry.connect(root.retry)
        }
        root.snackbar.show()
    }
    onPage_appended: function(rows_before, rows_after) {
        // The rows are of one height: the list's full height is known before it lays them out.
        const content = rows_after * 150 + (rows_after - 1) * list.spacing
        const range = Math.max(0, content - list.height)
        list.contentY = list.originY + (1 - root.scroll_after_append(rows_before, rows_after)) * range
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 5

        TextField {
            id: search_field
            objectName: "search_field"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            placeholderText: "Search"
            maximumLength: 50
            selectByMouse: true
            onTextChanged: root.search_text = search_field.text
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            ListView {
                id: list
                objectName: "preset_list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 5
                boundsBehavior: Flickable.StopAtBounds
                model: root.rows
                ScrollBar.vertical: scroll_bar
                onContentYChanged: root.scroll_moved(root.scroll_y())
                delegate: PresetRecycleItem {
                    required property var modelData
                    width: ListView.view.width
                    height: 150
                    preset: modelData.preset
                    name: modelData.name
                    notes: modelData.notes
                    rating: Number(modelData.rating)
                    rating_count: Number(modelData.rating_count)
                    preview_image_path: modelData.preview_image_path
                    preset_owner_type: PresetOwnerType.USER
                    onPreset_selected: function(preset) { root.open_editor(preset) }
                }
            }
            // Beside the rows, so that it never covers them.
            ScrollBar {
                id: scroll_bar
                Layout.fillHeight: true
                Layout.preferredWidth: root.scroll_bar_width
                policy: ScrollBar.AsNeeded
            }
        }
    }

    Label {
        objectName: "info_label"
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.info_text
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: Theme.text_color
    }
    IconLoginButton {
        id: login_button
        objectName: "login_button"
        anchors.centerIn: parent
        visible: root.show_login
        enabled: visible
        onClicked: root.login_request()
    }
    GifProgressSpinner {
        id: spinner
        objectName: "spinner"
        anchors.centerIn: parent
        width: 75
        height: 75
        spinning: root.loading
    }

    Component {
        id: dialog_component
        PresetEditorDialog {
            objectName: "edit_dialog"
            title: "Edit"
        }
    }
    Component {
        id: snackbar_component
        FailedConnectionSnackbar {}
    }
}
