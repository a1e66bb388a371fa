import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The local presets of one kind from the preset store, with "Update", which refreshes the store
// from the service behind the "Checking for updates" popup; a failure shows "Error Updating".
Item {
    id: root

    readonly property real scroll_bar_width: DialogSizing.is_mobile_platform ? 2 : 10
    readonly property var scrollview_padding: DialogSizing.is_mobile_platform ? [10, 5, 10, 10] : [15, 5, 15, 10]

    property var preset_manager: null
    property string mapping_type: ""
    property var _update_popup: null
    readonly property alias list: list
    readonly property alias update_button: update_button
    readonly property alias source: source

    signal preset_selected(var preset)

    // Tabs call it on the tab that becomes current; the system list needs nothing.
    function on_show() {}

    function _close_popup() {
        if (root._update_popup) {
            root._update_popup.dismiss()
            root._update_popup = null
        }
    }
    function _update_check() {
        root._close_popup()
        const dialog = popup_component.createObject(root)
        dialog.content = status_component.createObject(null)
        root._update_popup = dialog
        dialog.open()
        source.update_check()
    }

    SystemPresetsSource {
        id: source
        preset_manager: root.preset_manager
        mapping_type: root.mapping_type
        onUpdate_progress: (count, total, message) => {
            if (root._update_popup && root._update_popup.content)
                root._update_popup.content.on_progress(count, total, message)
        }
        onUpdate_processing: {
            if (root._update_popup && root._update_popup.content)
                root._update_popup.content.on_message("Processing...")
        }
        onUpdate_finished: ok => {
            root._close_popup()
            if (!ok)
                Dialogs.ok_popup("Error Updating", "There was an error updating the presets.\n\n"
                                 + "Please check your network connection and try again")
        }
    }
    Component {
        id: popup_component
        ResponsiveDialog {
            title: "Checking for updates"
            requested_width: 400
            requested_height: 300
            free_on_close: true
        }
    }
    Component {
        id: status_component
        PresetUpdateStatusView {}
    }

    ColumnLayout {
    anchors.fill: parent
    anchors.topMargin: 5
    anchors.bottomMargin: 5
    spacing: 10
    ListView {
        id: list
        objectName: "presets_list"
        Layout.fillWidth: true
        Layout.fillHeight: true
        leftMargin: root.scrollview_padding[0]
        topMargin: root.scrollview_padding[1]
        rightMargin: root.scrollview_padding[2]
        bottomMargin: root.scrollview_padding[3]
        spacing: 5
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: source.rows
        ScrollBar.vertical: ScrollBar { width: root.scroll_bar_width }
        readonly property Item parent_view: root
        delegate: PresetRecycleItem {
            required property var modelData
            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            height: 150
            preset: modelData.preset
            preset_owner_type: modelData.preset_owner_type
            name: modelData.name
            highlight_text: PresetViewRules.get_preset_highlight_text(modelData.preset)
            notes: modelData.notes
            rating: modelData.rating
            preview_image_path: modelData.preview_image_path
            onPreset_selected: preset => ListView.view.parent_view.preset_selected(preset)
        }
    }
    LabelIconButton {
        id: update_button
        objectName: "update_button"
        title: "Update"
        icon: Icons.fa("cloud-download-alt")
        enabled: source.filled
        Layout.preferredWidth: 150
        Layout.preferredHeight: 30
        Layout.alignment: Qt.AlignRight
        onRelease: root._update_check()
    }
    }
}
