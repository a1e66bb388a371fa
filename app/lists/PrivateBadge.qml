import QtQuick
import QtQuick.Shapes
import Brimla.Theme
import Brimla.Uix

// The "private" badge over a row's top-left corner: the eye-off icon on a 22 dp square in the
// accent colour with its top-left and bottom-right corners rounded, over a dark shadow.
Item {
    id: root
    property bool shown: false
    width: 22
    height: 22
    opacity: root.shown ? 1 : 0

    component BadgeShape: Shape {
        id: shape
        property color fill: "black"
        width: 22
        height: 22
        antialiasing: true
        ShapePath {
            fillColor: shape.fill
            strokeColor: "transparent"
            startX: 8; startY: 0
            PathLine { x: 22; y: 0 }
            PathLine { x: 22; y: 14 }
            PathArc { x: 14; y: 22; radiusX: 8; radiusY: 8 }
            PathLine { x: 0; y: 22 }
            PathLine { x: 0; y: 8 }
            PathArc { x: 8; y: 0; radiusX: 8; radiusY: 8 }
        }
    }

    BadgeShape { x: 1; y: 1; fill: "#151515" }
    BadgeShape { objectName: "private_badge_square"; fill: Theme.default_accent_color }
    Text {
        objectName: "private_badge_icon"
        x: 4
        y: 3
        width: 15
        height: 15
        text: Icons.mdi("eye-off")
        textFormat: Text.PlainText
        font.family: Fonts.mdi_family
        font.pixelSize: 15
        color: "#cccccc"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
