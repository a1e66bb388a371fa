import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The "MY DEVICES" list: the signed-in user's devices, 25 a page, as DeviceViewItem rows with
// edit and delete, and the "Add device" button. The dialog (UserDeviceEditor) and the delete
// confirmation are built on first use and reused. Before it is handed a connection it takes
// the one of `parent_screen` (every 0.5 s); each new connection lists the devices from empty.
ListViewBase {
    id: root

    property var parent_screen: null
    property var settings: null
    property alias brimla_connection: controller.brimla_connection
    readonly property alias user_devices_list: controller.user_devices_list
    readonly property alias _next_page_uri: controller._next_page_uri
    readonly property alias controller: controller
    readonly property alias request_attr_ev: poll
    readonly property alias add_device_button: add_button
    property var _device_dialog: null
    property var _delete_dialog: null
    property string _delete_uri: ""

    _recycleview_viewclass: "DeviceViewItem"
    _recycleview_viewclass_height: 70
    _empty_list_notice: 'Create your first device by pressing "Add device"'
    loading: controller.loading === undefined ? null : controller.loading
    // Handed over rather than bound: the base clears `loading_error` itself whenever `loading`
    // turns true, which would end a binding.
    Connections {
        target: controller
        function onLoading_errorChanged() { root.loading_error = controller.loading_error }
    }
    more_content_to_load: controller.more_content_to_load
    show_empty_list_notice: controller.show_empty_list_notice
    row_data: controller.rows.map(function(row) { return Object.assign({ "parent_manager": root }, row) })

    onReload_requested: controller.reload()
    onLoad_more_requested: controller.load_more()

    UserDeviceListController {
        id: controller
        onSaved: if (root._device_dialog) root._device_dialog.dismiss()
        onDeleted: if (root._delete_dialog) root._delete_dialog.dismiss()
    }

    // Takes the connection from the parent screen.
    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const parent_ref = root.parent_screen
            if (!parent_ref || !parent_ref.brimla_connection)
                return
            if (!root.brimla_connection)
                root.brimla_connection = parent_ref.brimla_connection
            else
                poll.stop()
        }
    }

    // ---------------------------------------------------------------- the device dialog

    function _dialog() {
        if (!root._device_dialog)
            root._device_dialog = device_dialog_component.createObject(root)
        const editor = root._device_dialog.content
        editor.settings = root.settings
        editor.brimla_connection = root.brimla_connection
        return root._device_dialog
    }
    function open_add_device_dialog() {
        const dialog = root._dialog()
        controller.current_action = "creating"
        dialog.content.reset()
        dialog.title = "Add a Device"
        dialog.open()
    }
    function open_edit_device_dialog(device) {
        const dialog = root._dialog()
        controller.current_action = "editing"
        dialog.content.fill(device)
        dialog.title = "Edit a Device"
        dialog.open()
    }
    function save_device() {
        const editor = root._device_dialog.content
        const data = editor.avatar_image_encoded === null ? "" : String(editor.avatar_image_encoded)
        if (controller.current_action === "editing")
            controller.update_device(editor.device_uri, editor.device_name, editor.private_, editor.avatar_name, data)
        else
            controller.create_device(editor.device_name, editor.private_, editor.avatar_name, data)
    }
    Component {
        id: device_dialog_component
        ResponsiveDialog {
            id: dialog
            objectName: "device_dialog"
            // Fitted into and centred in the window, not in the list.
            parent: Overlay.overlay
            title: "Add a Device"
            requested_width: 500
            requested_height: 600
            content: UserDeviceEditor { objectName: "device_editor" }
            Component.onCompleted: {
                dialog.buttons = [["CANCEL", function() { dialog.dismiss() }],
                                  ["SAVE", function() { root.save_device() }]]
            }
        }
    }

    // ---------------------------------------------------------------- deleting

    function open_delete_device_dialog(device) {
        if (!root._delete_dialog)
            root._delete_dialog = delete_component.createObject(root)
        controller.current_action = "deleting"
        root._delete_uri = RowEvents.text(device, "uri")
        root._delete_dialog.title = "Are you sure you want to delete?"
        root._delete_dialog.content.text = Markup.to_rich_text(controller.delete_message(device))
        root._delete_dialog.open()
    }
    Component {
        id: delete_component
        ResponsiveDialog {
            id: dialog
            objectName: "device_delete_dialog"
            // Fitted into and centred in the window, not in the list.
            parent: Overlay.overlay
            requested_width: 350
            requested_height: 200
            content: Text {
                objectName: "device_delete_message"
                textFormat: Text.RichText
                font.pixelSize: 16
                lineHeight: 1.25
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.text_color
            }
            buttons: [["CANCEL", function() { dialog.dismiss() }],
                      ["OK", function() { controller.delete_device(root._delete_uri) }]]
        }
    }

    RoundButton {
        id: add_button
        objectName: "add_device_button"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: parent.height * 0.05
        z: 10
        radius: height / 2
        height: 48
        width: add_row.implicitWidth + 40
        highlighted: true
        contentItem: Row {
            id: add_row
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.mdi("plus")
                font.family: Fonts.mdi_family
                font.pixelSize: 22
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Add device"
                font.pixelSize: 16
                color: "white"
            }
        }
        onClicked: root.open_add_device_dialog()
    }
}
