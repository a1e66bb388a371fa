import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// One row of the raw channels gauge, 200 x 30 dp within 2 dp above and below: the channel's
// name right-aligned in the left half, then 10 dp on, the value in green on a dark rounded box.
// In a lap's column narrower than that (a phone) the row takes the column's width and both
// texts shrink to fit, so no value is cut off.
RawChannelItemBase {
    id: root

    width: Math.min(200, parent ? parent.width : 200)
    height: 34

    readonly property real row_height: 30
    readonly property real half: (root.width - 10) / 2

    AutoShrinkFieldLabel {
        id: name_label
        objectName: "name_label"
        x: 0
        y: 2
        width: root.half
        height: root.row_height
        // Right-aligned; a name too long to fit shrinks about the middle, so it is centred then.
        horizontalAlignment: name_label.contentWidth > name_label.width ? Text.AlignHCenter : Text.AlignRight
        font.pixelSize: Math.max(1, 0.7 * height)
        text: root.title
    }

    Rectangle {
        x: root.half + 10
        y: 2
        width: root.half
        height: root.row_height
        radius: 10
        color: Qt.rgba(0.1, 0.1, 0.1, 1.0)

        FieldLabel {
            objectName: "value_label"
            anchors.fill: parent
            anchors.leftMargin: 4
            weight: "regular"
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            color: Qt.rgba(0.0, 1.0, 0.0, 1.0)
            font.pixelSize: Math.max(1, 0.8 * height)
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            text: root.value
        }
    }
}
