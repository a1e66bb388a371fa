import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Uix

// A bar at the bottom of the window with a message and an optional action button
// (`button_text`, signal `button_pressed`); it closes after `duration` seconds or on the action.
Popup {
    id: root

    property string text: ""
    property string button_text: ""
    property real duration: 5
    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    signal button_pressed

    function show() {
        root.open();
        close_timer.restart();
    }

    parent: Overlay.overlay
    x: 10
    y: parent ? parent.height - height - 10 : 0
    width: parent ? parent.width - 20 : 300
    padding: 8
    closePolicy: Popup.NoAutoClose
    modal: false
    focus: false

    background: Rectangle {
        color: "#323232"
        radius: 4
    }
    contentItem: Row {
        spacing: 8

        Label {
            width: root.availableWidth - (root.button_text !== "" ? 108 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Button {
            width: 100
            visible: root.button_text !== ""
            flat: true
            text: root.button_text
            Material.foreground: Material.accent
            onClicked: {
                root.button_pressed();
                root.close();
            }
        }
    }

    ClockTimer {
        id: close_timer
        interval: root.duration
        onTriggered: root.close()
    }
}
