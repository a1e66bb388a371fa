import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl as MaterialImpl
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The clickable body of list rows: a rounded rectangle in `background_color`, tinted
// `hovered_color` while hovered and its touch_behavior takes touches, with a touch ripple.
// Children are laid out in a row.
DeactivableTouchBehavior {
    id: root

    default property alias content: box.data
    property alias spacing: box.spacing
    property color background_color: Theme.default_items_bg_color
    property color hovered_color: Theme.default_items_bg_hover_color
    readonly property bool hovered: root.HoverBehavior.hovered
    readonly property bool tinted: root.hovered
                                   && (root.touch_behavior === "grab" || root.touch_behavior === "process")

    function ripple_fade() { ripple.active = false }

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: 8
        antialiasing: true
        color: root.tinted ? root.hovered_color : root.background_color
    }
    MaterialImpl.Ripple {
        id: ripple
        anchors.fill: parent
        clip: true
        pressed: root.state === "down"
        active: root.state === "down"
        color: Material.rippleColor
    }
    RowLayout {
        id: box
        anchors.fill: parent
        spacing: 0
    }
}
