import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl as MaterialImpl
import Brimla.Uix

// A FieldLabel that presses like a button, with a rectangular ripple.
FieldLabel {
    id: root

    signal press()
    signal release()

    MaterialImpl.Ripple {
        anchors.fill: parent
        clip: true
        pressed: area.pressed
        active: area.pressed
        color: Material.rippleColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: root.press()
        onClicked: root.release()
    }
}
