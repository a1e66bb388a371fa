import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// A titled popup that closes itself after `auto_dismiss_time` seconds of quiet: the wait starts
// when it is made and whenever the time changes (not at opening); each touch restarts it.
Popup {
    id: root

    property string title: ""
    property var auto_dismiss_time: 10.0
    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    function dismiss() { root.close() }

    function _restart_wait() {
        wait.stop()
        if (typeof root.auto_dismiss_time === "number") {
            wait.interval = root.auto_dismiss_time
            wait.restart()
        }
    }

    onAuto_dismiss_timeChanged: root._restart_wait()
    Component.onCompleted: root._restart_wait()

    ClockTimer {
        id: wait
        onTriggered: root.dismiss()
    }

    background: Rectangle {
        color: Theme.bg_dark
        PointHandler {
            onActiveChanged: {
                if (active)
                    root._restart_wait()
            }
        }
    }
    contentItem: Label {
        text: root.title
        textFormat: Text.PlainText
    }
}
