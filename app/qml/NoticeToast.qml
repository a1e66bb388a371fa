import QtQuick
import QtQuick.Controls

// A short notice at the bottom of the window.
Popup {
    id: root

    property alias text: label.text

    function show(message) {
        label.text = message
        open()
        hideTimer.restart()
    }

    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: parent.height - height - 48
    padding: 12
    closePolicy: Popup.NoAutoClose
    modal: false
    focus: false

    background: Rectangle { radius: 4; color: "#e0323232" }
    contentItem: Label { id: label; color: "white"; font.pixelSize: 16 }

    Timer { id: hideTimer; interval: 2500; onTriggered: root.close() }
}
