import QtQuick
import Brimla.Uix

// A picture of the car overview in one colour, fitted inside the item with its aspect
// (`aspect`: width / height of the picture) kept and centred.
Item {
    id: root

    property string picture: ""
    property real aspect: 1.0
    property color tint: "white"

    TintedImage {
        objectName: "picture"
        readonly property real fitted_width: Math.min(root.width, root.height * root.aspect)
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: fitted_width
        height: root.aspect > 0 ? fitted_width / root.aspect : 0
        source: root.picture === "" ? "" : "qrc:/qt/qml/Brimla/GaugeKinds/overview/images/" + root.picture
        tint: root.tint
    }
}
