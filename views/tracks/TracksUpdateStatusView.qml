import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// The progress of a track update: a bar above a message.
ColumnLayout {
    id: root

    property alias progress: bar.value
    property alias message: label.text
    property var _pending: []

    // count, total and message may each be missing; applied at the next frame.
    function on_progress(count, total, message) {
        root._pending.push([count, total, message])
        frame.restart()
    }
    function on_message(text) { label.text = text }

    function _update_progress(count, total) {
        if (count && total)
            bar.value = count / total * 100
    }
    function _update_message(text) {
        if (text !== undefined && text !== null)
            label.text = text
    }

    spacing: 10

    ClockTimer {
        id: frame
        interval: 0
        onTriggered: {
            const pending = root._pending
            root._pending = []
            for (const p of pending) {
                root._update_progress(p[0], p[1])
                root._update_message(p[2])
            }
        }
    }
    ProgressBar {
        id: bar
        objectName: "progress_bar"
        from: 0
        to: 100
        Layout.fillWidth: true
    }
    Label {
        id: label
        objectName: "status_label"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
}
