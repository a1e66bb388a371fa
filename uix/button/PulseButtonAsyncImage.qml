import QtQuick
import Brimla.Uix
import Brimla.Theme

// A pulse button showing a picture loaded in the background (cover fit, centred, slightly
// tinted), with a rounded-corner mask in the colour of the list row behind it.
PulseButtonBehaviorBase {
    id: root

    property string source: ""
    property color rounded_corner_mask_color: Theme.default_items_bg_color

    implicitWidth: 64
    implicitHeight: 64

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }

    Image {
        anchors.fill: parent
        source: root.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }
    // The tint (hex e5e5e5) of the picture.
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 1 - 0xe5 / 255
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.8
        color: "transparent"
        border.color: root.rounded_corner_mask_color
        border.width: 1
        radius: 5
        antialiasing: true
    }
}
