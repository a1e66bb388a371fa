import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The entry of one of the user's devices in an event: which device, a name of its own and a
// competitor number (letters and digits only).
Flickable {
    id: root

    property string eventdevice_uri: ""
    property string eventdevice_name: ""
    property string eventdevice_comp_number: ""
    property var user_devices_list: []
    property var selected_user_device: null
    readonly property alias comp_number_field: comp_field
    readonly property alias name_field: name_field
    readonly property alias devices_menu: menu

    contentHeight: box.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { width: 10 }

    function open_devices_list_menu() {
        const items = []
        for (let i = 0; i < root.user_devices_list.length; ++i) {
            const device = root.user_devices_list[i]
            items.push({ "viewclass": "OneLineListItem", "text": String(device.name),
                         "on_release": function() { root.selected_user_device = device; menu.dismiss() } })
        }
        menu.items = items
        menu.open()
    }

    onEventdevice_nameChanged: if (name_field.text !== root.eventdevice_name) name_field.text = root.eventdevice_name
    onEventdevice_comp_numberChanged: if (comp_field.text !== root.eventdevice_comp_number) comp_field.text = root.eventdevice_comp_number

    ColumnLayout {
        id: box
        x: 10
        y: 10
        width: root.width - 20
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            Label { text: "Device:"; font.pixelSize: 16 }
            Label {
                objectName: "selected_device_label"
                Layout.fillWidth: true
                text: root.selected_user_device ? String(root.selected_user_device.name) : "No device selected"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
            }
            TouchRippleIconButton {
                id: edit_button
                objectName: "choose_device_button"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                icon: "square-edit-outline"
                onRelease: root.open_devices_list_menu()
            }
        }
        TextField {
            id: name_field
            objectName: "eventdevice_name_field"
            Layout.fillWidth: true
            placeholderText: "Custom device name"
            ToolTip.visible: activeFocus
            ToolTip.text: "Leave blank to use the default device name"
            onTextEdited: root.eventdevice_name = text
        }
        TextField {
            id: comp_field
            objectName: "comp_number_field"
            property bool error: false
            readonly property string help_text: error ? "Only alphanumerics and no spaces are accepted."
                                                      : "Optional number assigned by the racing organization"
            Layout.fillWidth: true
            placeholderText: "Competitor Number"
            color: error ? Theme.accent_color : Theme.text_color
            onTextChanged: {
                comp_field.error = !comp_rules.is_valid_comp_number(text)
                if (!comp_field.error)
                    root.eventdevice_comp_number = text
            }
        }
        Label {
            objectName: "comp_number_help"
            Layout.fillWidth: true
            visible: comp_field.activeFocus || comp_field.error
            text: comp_field.help_text
            color: comp_field.error ? Theme.accent_color : Theme.text_color
            font.pixelSize: 12
        }
    }

    EventScreenController { id: comp_rules }

    FixedMDDropdownMenu {
        id: menu
        objectName: "devices_menu"
        caller: edit_button
        width_mult: 3
        max_height: 120
        hor_growth: "left"
    }
}
