import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.App
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The page of one event: the owner's picture, the title, start date and venue with the track
// thumbnail, the competitors with their live state, and "Join Event" for entering one of the
// user's devices. A competitor opens the dashboard (through the main frame). The tab's title
// follows the event, also after an edit elsewhere; deleting the event closes the page.
Item {
    id: root
    objectName: "event_screen"

    property var brimla_connection: null
    property var track_manager: null
    property var settings: null
    property var main_screen_reference: null
    property alias event_uri: controller.event_uri
    readonly property alias event_user_uri: controller.event_user_uri
    readonly property alias event_image_url: controller.event_image_url
    readonly property alias event_name: controller.event_name
    readonly property alias event_date: controller.event_date
    readonly property alias venue_name: controller.venue_name
    readonly property alias event: controller.event
    readonly property alias track: controller.track
    readonly property alias controller: controller
    readonly property alias competitors: competitors
    readonly property alias join_dialog: join_dialog
    readonly property alias edit_dialog: edit_dialog
    readonly property alias join_editor: join_editor
    readonly property alias edit_editor: edit_editor
    readonly property var request_attr_ev: poll
    property var _delete_dialog: null

    signal eventdevice_selected(string uri)
    signal user_selected(string uri)
    signal venue_selected(string uri)
    // The event was deleted: the main frame closes the page's tab.
    signal closed()

    // The tab's label follows the event's title.
    function _follow_tab_title() {
        if (root.parent && root.parent.title !== undefined)
            root.parent.title = Qt.binding(function() { return controller.title })
    }
    onParentChanged: root._follow_tab_title()
    Component.onCompleted: root._follow_tab_title()

    function on_enter() { poll.start() }

    function open_add_device_dialog() {
        join_editor.eventdevice_uri = ""
        join_editor.eventdevice_name = ""
        join_editor.eventdevice_comp_number = ""
        join_editor.comp_number_field.text = ""
        join_editor.selected_user_device = null
        join_dialog.open()
    }
    function open_edit_device_dialog(eventdevice) {
        edit_editor.eventdevice_uri = eventdevice.uri
        edit_editor.eventdevice_name = eventdevice.name ? String(eventdevice.name) : ""
        edit_editor.eventdevice_comp_number = eventdevice.comp_number ? String(eventdevice.comp_number) : ""
        edit_editor.comp_number_field.text = edit_editor.eventdevice_comp_number
        edit_editor.selected_user_device = controller.find_user_device(eventdevice.device_id)
        edit_dialog.open()
    }
    function open_delete_device_dialog(eventdevice) {
        const uri = eventdevice.uri
        root._delete_dialog = Dialogs.confirm_popup("Are you sure you want to delete??",
                                                    Markup.escape(eventdevice.name ? String(eventdevice.name) : ""),
                                                    function(answer) {
            if (answer)
                controller.withdraw(uri)
            if (root._delete_dialog)
                root._delete_dialog.dismiss()
        })
        if (root._delete_dialog)
            root._delete_dialog.objectName = "withdraw_dialog"
    }

    onBrimla_connectionChanged: controller.brimla_connection = root.brimla_connection
    onTrack_managerChanged: controller.track_manager = root.track_manager

    EventScreenController {
        id: controller
        onEvent_changed: competitors.event = controller.event
        onBrimla_connectionChanged: {
            competitors.brimla_connection = controller.brimla_connection
        }
        onJoined: { competitors.reload(); join_dialog.dismiss() }
        onEdited: { competitors.reload(); edit_dialog.dismiss() }
        onWithdrawn: competitors.reload()
        onEvent_deleted: root.closed()
        onUser_devices_listChanged: {
            join_editor.user_devices_list = controller.user_devices_list
            edit_editor.user_devices_list = controller.user_devices_list
        }
    }

    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const frame = root.main_screen_reference
            if (!frame || !frame.brimla_connection || !frame.track_manager)
                return
            if (!root.brimla_connection || !root.track_manager) {
                root.brimla_connection = frame.brimla_connection
                root.track_manager = frame.track_manager
            } else {
                poll.stop()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Image {
            objectName: "event_image"
            Layout.fillWidth: true
            Layout.preferredHeight: root.height / 2
            source: root.event_image_url
            asynchronous: true
            fillMode: Image.PreserveAspectFit
        }
        Rectangle {
            id: band
            objectName: "event_band"
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            color: ColorScheme.get_primary()
            // Both lines stay in the band, left of the track thumbnail: a long title or venue
            // is drawn smaller, then cut with the whole text in a tooltip.
            FittedFieldLabel {
                id: name_label
                objectName: "event_name_label"
                x: 10
                width: Math.min(band.width * 0.7, thumbnail.x - 20)
                height: band.height * 0.8
                text: root.event_name
                weight: "regular"
                font.pixelSize: Math.max(1, height * 0.35)
                minimum_font_size: 14
                verticalAlignment: Text.AlignVCenter
                color: "white"
            }
            FittedFieldLabel {
                objectName: "event_date_label"
                x: 10
                y: name_label.height
                width: name_label.width
                height: band.height * 0.2
                text: root.event_date + "   " + root.venue_name
                weight: "regular"
                // A line of this font is as tall as the label: its letters stay in the band,
                // clear of the "Competitors" strip below it.
                font.pixelSize: Math.max(1, Math.floor(height * 0.8))
                minimum_font_size: 10
                verticalAlignment: Text.AlignVCenter
                color: "white"
            }
        }
        HSeparator {
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            text: "Competitors"
            font_size: 14
        }
        EventdeviceListView {
            id: competitors
            objectName: "competitors_list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            parent_manager: root
            onEventdevice_selected: function(uri) { root.eventdevice_selected(uri) }
            onUser_selected: function(uri) { root.user_selected(uri) }
        }
    }

    // The track thumbnail over the band's bottom right corner.
    RaceTrackView {
        id: thumbnail
        objectName: "event_track_view"
        readonly property real side: Math.min(root.width * 0.25, 200)
        width: side
        height: side
        x: root.width - side - 10
        y: band.y + band.height - side - 10
        simplified_view: true
        track: root.track ? root.track : null
        MouseArea {
            anchors.fill: parent
            onClicked: if (controller.track_uri.length > 0) root.venue_selected(controller.track_uri)
        }
    }

    RoundButton {
        id: add_device_button
        objectName: "join_event_button"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.height * 0.05
        height: 48
        width: join_row.implicitWidth + 40
        radius: height / 2
        highlighted: true
        contentItem: Row {
            id: join_row
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.mdi("plus")
                font.family: Fonts.mdi_family
                font.pixelSize: 22
                color: "white"
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: "Join Event"; font.pixelSize: 16; color: "white" }
        }
        onClicked: root.open_add_device_dialog()
    }

    ResponsiveDialog {
        id: join_dialog
        objectName: "join_dialog"
        title: "Add device to event"
        requested_width: 450
        requested_height: 350
        content: EventdeviceEditor { id: join_editor; objectName: "join_editor" }
        buttons: [["CANCEL", function() { join_dialog.dismiss() }],
                  ["ADD DEVICE", function() {
                      controller.join(join_editor.selected_user_device, join_editor.eventdevice_name,
                                      join_editor.comp_number_field.text)
                  }]]
    }
    ResponsiveDialog {
        id: edit_dialog
        objectName: "edit_dialog"
        title: "Edit device"
        requested_width: 450
        requested_height: 350
        content: EventdeviceEditor { id: edit_editor; objectName: "edit_editor" }
        buttons: [["CANCEL", function() { edit_dialog.dismiss() }],
                  ["ADD DEVICE", function() {
                      controller.edit(edit_editor.eventdevice_uri, edit_editor.selected_user_device,
                                      edit_editor.eventdevice_name, edit_editor.comp_number_field.text)
                  }]]
    }
}
