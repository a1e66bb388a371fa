import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A short message near the bottom of the window that goes away by itself:
// `toast.show("Preset saved")`. With `global: true` (the one toast of the main window) it also
// shows what any code asks of Toasts. The text is shown as plain text.
Popup {
    id: root

    property string text: ""
    property real duration: 2.5
    property bool global: false
    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    function show(message: string, seconds: real) {
        root.text = message;
        if (seconds > 0)
            root.duration = seconds;
        root.open();
        close_timer.restart();
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 60 : 0
    padding: 14
    closePolicy: Popup.NoAutoClose
    modal: false
    focus: false

    background: Rectangle {
        color: Qt.rgba(0.1, 0.1, 0.1, 0.9)
        radius: height / 2
    }
    contentItem: Label {
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Connections {
        target: Toasts
        enabled: root.global
        function onToast_requested(text: string, duration: real) {
            root.show(text, duration);
        }
    }
    ClockTimer {
        id: close_timer
        interval: root.duration
        onTriggered: root.close()
    }
}
