import QtQuick
import QtQuick.Controls.Material.impl
import Brimla.Uix

// A FieldLabel that presses like a button, with a rectangular ripple.
FieldLabel {
    id: root

    signal press()
    signal release()

    Ripple {
        anchors.fill: parent
        clip: true
        pressed: area.pressed
        active: area.pressed
        color: Theme.ripple_color
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: root.press()
        onReleased: root.release()
    }
}
