import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of one lap of the time delta gauge: across the middle 60 % of its height the bar in
// the element's colour (its left edge and width set by the element), and centred on it the
// signed delta in bold black on a rounded box of the same colour.
TimeDeltaElementBase {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredHeight: 1

    label_width: delta_value.width

    readonly property color shown_color: root.color.length >= 4
        ? Qt.rgba(root.color[0], root.color[1], root.color[2], root.color[3]) : "transparent"

    Item {
        id: band
        y: (root.height - height) / 2
        width: root.width
        height: root.height * 0.6

        Rectangle {
            id: stencil
            objectName: "stencil"
            x: root.bar_x
            width: root.bar_width
            height: band.height
            clip: true
            color: root.shown_color
        }
    }

    Rectangle {
        objectName: "delta_box"
        anchors.centerIn: parent
        width: delta_value.width
        height: delta_value.height
        radius: 0.2 * height
        color: root.shown_color
    }

    AutoShrinkFieldLabel {
        id: delta_value
        objectName: "delta_value"
        anchors.centerIn: parent
        height: root.height * 0.8
        width: Math.min(root.width, implicitWidth)
        font.pixelSize: Math.max(1, height)
        font.weight: Fonts.weight("bold")
        color: "black"
        text: root.formatted_delta
    }
}
