import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl as MaterialImpl

// A free-placement area that presses like a button, with a rectangular ripple.
Item {
    id: root

    signal press()
    signal release()

    MaterialImpl.Ripple {
        anchors.fill: parent
        clip: true
        z: -1
        pressed: area.pressed
        active: area.pressed
        color: Material.rippleColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        z: -1
        onPressed: root.press()
        onClicked: root.release()
    }
}
