import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A modal view that closes itself after `auto_dismiss_time` seconds of quiet: the wait starts
// when it is made and whenever the time changes (not at opening); each touch restarts it.
Popup {
    id: root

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

    modal: true
    closePolicy: Popup.NoAutoClose
    onAuto_dismiss_timeChanged: root._restart_wait()
    Component.onCompleted: root._restart_wait()

    ClockTimer {
        id: wait
        onTriggered: root.dismiss()
    }

    background: Rectangle {
        color: "transparent"
        PointHandler {
            onActiveChanged: {
                if (active)
                    root._restart_wait()
            }
        }
    }
}
