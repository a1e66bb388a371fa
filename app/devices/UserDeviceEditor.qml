import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
import Brimla.App

// The form of the device dialog: the streaming key (masked, with a reveal and a copy button),
// the avatar picked from a file, the name and the private flag. It sends nothing: its list
// reads `private_`, `device_uri`, `device_name`, `avatar_name` and `avatar_image_encoded`.
Flickable {
    id: root

    readonly property string blank_avatar_image: "file://" + BrimlaApp.base_dir + "/resource/images/blank_avatar_image.jpg"
    readonly property int thumbnail_size: 500

    property var settings: null
    property var brimla_connection: null
    property bool private_: false
    property string device_name: ""
    property string streaming_key: ""
    property string device_uri: ""
    property string avatar_url: root.blank_avatar_image
    property string avatar_name: ""
    property var avatar_image_encoded: null
    property bool key_revealed: false
    // The upgrade prompt's message when the account may not keep private devices.
    property string private_upgrade_message: "Upgrade your account to keep private devices"
    readonly property alias picker: picker
    readonly property alias clipboard: clipboard
    readonly property alias name_field: name_field
    readonly property alias private_box: private_box
    readonly property alias key_label: key_label
    readonly property alias copy_button: copy_button
    readonly property alias reveal_button: reveal_button
    readonly property alias select_button: select_button

    // Empties the form for a new device.
    function reset() {
        root.private_ = false
        root.device_name = ""
        root.streaming_key = ""
        root.device_uri = ""
        root.avatar_name = ""
        root.avatar_url = root.blank_avatar_image
        root.avatar_image_encoded = null
        root.key_revealed = false
    }
    // Fills the form from a device record.
    function fill(device) {
        root.reset()
        root.private_ = device.private_ === true
        root.device_name = RowEvents.text(device, "name")
        root.streaming_key = RowEvents.text(device, "serial")
        root.device_uri = RowEvents.text(device, "uri")
        const avatar = RowEvents.text(device, "avatar_url")
        root.avatar_url = avatar.length > 0 ? avatar : root.blank_avatar_image
    }
    function copy_key() {
        clipboard.copy(root.streaming_key)
        copy_button.icon = "check"
        Toasts.toast("Copied to clipboard")
        copied_delay.restart()
    }
    function select_image() {
        FileChooser.open_file_browser("Select Image", false, picker.import_folder(),
                                      [["image", "*.png", "*.jpg", "*.jpeg"]],
                                      function(paths) { root.image_selected(paths) })
    }
    function image_selected(paths) {
        picker.pick(paths || [], "device", root.thumbnail_size, root.thumbnail_size)
    }
    function _private_requested(checked) {
        if (checked && !(root.brimla_connection && root.brimla_connection.account
                         && EventTimes.may_keep_private(root.brimla_connection))) {
            private_box.checked = false
            root.private_ = false
            SignInViews.show_brimla_upgrade_dialog(root.private_upgrade_message, root, EventTimes.web_uri(),
                                                   EventTimes.web_host())
            return
        }
        root.private_ = checked
    }

    contentWidth: width
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { width: 15 }

    PicturePicker {
        id: picker
        settings: root.settings
        onPicked: function(kind, path, name, encoded) {
            root.avatar_name = name
            root.avatar_url = "file://" + path
            root.avatar_image_encoded = encoded
        }
    }
    SecretClipboard { id: clipboard }
    ClockTimer {
        id: copied_delay
        interval: 2.0
        onTriggered: copy_button.icon = "content-copy"
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: root.width - 10 - (root.contentHeight > root.height ? 20 : 0)
        spacing: 10

        RowLayout {
            objectName: "streaming_key_line"
            visible: root.streaming_key.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 48 : 0
            spacing: 6
            Text {
                id: key_label
                objectName: "streaming_key_label"
                text: "STREAMING KEY: " + (root.key_revealed ? root.streaming_key : clipboard.masked(root.streaming_key))
                textFormat: Text.PlainText
                font.family: Fonts.text_family
                font.pixelSize: 16
                color: Theme.text_color
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            TouchRippleIconButton {
                id: reveal_button
                objectName: "reveal_key_button"
                icon: root.key_revealed ? "eye-off" : "eye"
                icon_size: 20
                onRelease: root.key_revealed = !root.key_revealed
            }
            TouchRippleIconButton {
                id: copy_button
                objectName: "copy_key_button"
                icon: "content-copy"
                icon_size: 20
                onRelease: root.copy_key()
            }
        }
        HLineSeparator { visible: root.streaming_key.length > 0; Layout.fillWidth: true }

        Text {
            text: "Device avatar"
            font.family: Fonts.text_family
            font.bold: true
            font.pixelSize: 16
            color: Theme.text_color
            verticalAlignment: Text.AlignVCenter
            Layout.preferredHeight: 40
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 160 + 8 + 25
            Image {
                id: avatar
                objectName: "device_avatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: 150
                y: 5
                source: root.avatar_url
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize: Qt.size(300, 300)
            }
            SelectButton {
                id: select_button
                objectName: "select_avatar_button"
                anchors.right: avatar.right
                anchors.bottom: avatar.bottom
                onClicked: root.select_image()
            }
            Text {
                objectName: "avatar_name_label"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 160 + 8
                width: root.width * 0.8
                height: 25
                text: root.avatar_name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                color: Theme.text_color
                font.family: Fonts.text_family
            }
        }
        TextField {
            id: name_field
            objectName: "device_name_field"
            placeholderText: "Name"
            text: root.device_name
            onTextChanged: root.device_name = text
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            CheckBox {
                id: private_box
                objectName: "private_device_box"
                checked: root.private_
                Material.accent: Theme.accent_color
                implicitWidth: 40
                onToggled: root._private_requested(private_box.checked)
            }
            Text {
                text: "Private Device"
                font.family: Fonts.text_family
                font.pixelSize: 16
                color: Theme.text_color
                Layout.fillWidth: true
            }
        }
    }
}
