import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A switch: stores "1" when on and "0" when off.
SettingItem {
    id: item

    readonly property bool checked: {
        const word = item.value.toLowerCase()
        return word === "1" || word === "true" || word === "yes" || word === "on"
    }
    readonly property alias switch_control: control

    function toggle() { item.set_value(item.checked ? "0" : "1") }

    onRelease: item.toggle()

    Switch {
        id: control
        objectName: "setting_switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: item.checked
        onToggled: item.set_value(checked ? "1" : "0")
    }
}
