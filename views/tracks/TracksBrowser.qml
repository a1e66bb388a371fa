import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The track picker: a name search, a drop-down of regions ("Nearby" first when tracks lie near
// `current_location`), the list of track rows, and "Update", which refreshes the store from the
// service. Reports the chosen track ids through `selected_tracks_updated`.
TracksBrowserBase {
    id: root

    property alias search_input: search_field
    property alias regions_spinner: regions_box
    property alias tracks_list: list
    property alias update_button: update_button
    property var progress_popup: null

    function refresh() { root._refresh_track_list(regions_box.currentText, search_field.text) }
    function _dismiss_popups() {
        if (root.progress_popup) {
            root.progress_popup.dismiss()
            root.progress_popup = null
        }
    }
    function _show_progress_popup(title, content) {
        root._dismiss_popups()
        const dialog = popup_component.createObject(root, { title: title })
        dialog.content = content
        root.progress_popup = dialog
        dialog.open()
    }

    implicitWidth: 500
    implicitHeight: 500

    onRegionsChanged: {
        regions_box.model = root.regions
        regions_box.currentIndex = root.regions.length > 0 ? 0 : -1
        root.refresh()
    }
    onSelect_rows: rows => { for (const r of rows) list.select_node(r) }
    onDeselect_all_rows: list.clear_selection()
    onFocus_search: search_field.forceActiveFocus()
    onUpdate_progress: (count, total, message) => {
        if (root.progress_popup && root.progress_popup.content)
            root.progress_popup.content.on_progress(count, total, message)
    }
    onUpdate_processing: {
        if (root.progress_popup && root.progress_popup.content)
            root.progress_popup.content.on_message("Processing...")
    }
    onUpdate_finished: ok => {
        root._dismiss_popups()
        root.refresh()
        if (!ok)
            Dialogs.ok_popup("Error Updating", "There was an error updating the track list.\n\n"
                             + "Please check your network connection and try again")
    }

    Component {
        id: popup_component
        ResponsiveDialog {
            requested_width: 400
            requested_height: 200
            free_on_close: true
        }
    }
    Component {
        id: status_component
        TracksUpdateStatusView {}
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 10

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Layout.preferredHeight: 45
            SearchInput {
                id: search_field
                objectName: "search_input"
                enabled: root.controls_enabled
                Layout.fillWidth: true
                Layout.preferredHeight: 35
                Layout.alignment: Qt.AlignVCenter
                onSearch: root.refresh()
                onTextChanged: search_button.enabled = root.controls_enabled
                onActiveFocusChanged: root.searching()
            }
            IconButton {
                id: search_button
                objectName: "search_button"
                text: Icons.fa("search")
                enabled: false
                Layout.preferredWidth: 35
                Layout.preferredHeight: 35
                onRelease: root.refresh()
            }
            ComboBox {
                id: regions_box
                objectName: "regions_spinner"
                enabled: root.controls_enabled
                Layout.preferredHeight: 35
                Layout.preferredWidth: search_field.width / 2
                Layout.alignment: Qt.AlignVCenter
                onActivated: root.refresh()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            SelectableRecycleBoxLayout {
                id: list
                objectName: "tracks_list"
                anchors.fill: parent
                leftMargin: 15
                rightMargin: 15
                spacing: 5
                multiselect: root.multi_select
                touch_multiselect: root.multi_select
                model: root.track_rows
                ScrollBar.vertical: ScrollBar { width: 10 }
                delegate: SelectableTrackViewItem {
                    required property int index
                    required property var modelData
                    width: ListView.view.width - 30
                    height: 100
                    row_index: index
                    parent_manager: root
                    track: modelData.track
                    selected: ListView.view.selected_nodes.indexOf(index) >= 0
                }
            }
            FieldLabel {
                objectName: "notice"
                anchors.centerIn: parent
                text: root.notice
                horizontalAlignment: Text.AlignHCenter
            }
        }
        LabelIconButton {
            id: update_button
            objectName: "update_button"
            title: "Update"
            icon: Icons.fa("cloud-download-alt")
            enabled: root.controls_enabled && root.track_manager !== null
            Layout.preferredWidth: 150
            Layout.preferredHeight: 30
            Layout.alignment: Qt.AlignRight
            onRelease: {
                if (!root.track_manager)
                    return
                root._show_progress_popup("Checking for updates", status_component.createObject(null))
                root.on_update_check()
            }
        }
    }
}
