import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// The progress of a preset update: a bar (`progress_value`, 0 to 100) above a message
// (`update_msg`). `on_progress` may be called from any code path; the values are applied on the
// next frame of the main loop.
ColumnLayout {
    id: root

    property alias progress_value: bar.value
    property alias update_msg: label.text
    property var _pending: []

    // count, total and message may each be missing.
    function on_progress(count, total, message) {
        root._pending.push([count, total, message])
        frame.restart()
    }
    function on_message(message) { label.text = message }

    spacing: 10

    ClockTimer {
        id: frame
        interval: 0
        onTriggered: {
            const pending = root._pending
            root._pending = []
            for (const p of pending) {
                if (p[0] && p[1])
                    bar.value = p[0] / p[1] * 100
                if (p[2] !== undefined && p[2] !== null)
                    label.text = p[2]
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
