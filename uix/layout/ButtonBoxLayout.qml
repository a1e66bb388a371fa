import QtQuick
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Brimla.Uix

// The clickable body of list rows: a rounded rectangle in `background_color`, tinted
// `hovered_color` under the pointer while its touch_behavior takes touches, with a ripple.
// Children are laid out in a row.
Item {
    id: root

    default property alias content: box.data
    property alias spacing: box.spacing
    property alias padding: box.anchors.margins
    property color background_color: Theme.default_items_bg_color
    property color hovered_color: Theme.default_items_bg_hover_color
    // "grab" swallows touches, "ignore" lets them pass to what lies below, "process" handles them
    property string touch_behavior: "process"
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: area.pressed

    signal press()
    signal release()

    function ripple_fade() { ripple.active = false }

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: Theme.dp(8)
        antialiasing: true
        color: root.hovered && (root.touch_behavior === "grab" || root.touch_behavior === "process")
               ? root.hovered_color : root.background_color
    }
    Ripple {
        id: ripple
        anchors.fill: parent
        clip: true
        pressed: area.pressed
        active: area.pressed
        color: Qt.rgba(1, 1, 1, 0.4)
    }
    HoverHandler {
        id: hover
        enabled: root.touch_behavior !== "ignore"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.touch_behavior !== "ignore"
        onPressed: (mouse) => {
            if (root.touch_behavior === "process")
                root.press()
        }
        onReleased: (mouse) => {
            if (root.touch_behavior === "process")
                root.release()
        }
    }
    RowLayout {
        id: box
        anchors.fill: parent
        spacing: 0
    }
}
