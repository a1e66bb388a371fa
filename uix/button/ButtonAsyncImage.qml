import QtQuick
import Brimla.Uix

// A button showing a picture loaded in the background.
BetterButtonBehavior {
    id: root

    property alias source: image.source

    implicitWidth: 64
    implicitHeight: 64

    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectFit
    }
}
