import QtQuick
import QtQuick.Controls

// The hero picture with the upgrade message over its lower part.
Item {
    id: root

    property string message: ""

    Image {
        objectName: "upgrade_hero"
        anchors.fill: parent
        source: "upgrade_hero.jpg"
        fillMode: Image.PreserveAspectCrop
        clip: true
    }
    Label {
        objectName: "upgrade_message"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 15
        text: root.message
        wrapMode: Text.WordWrap
        color: "white"
        font.pixelSize: 16
    }
}
