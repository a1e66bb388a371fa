import QtQuick
import Brimla.Uix

// The 180 x 50 dp area of a threshold field: the field slides up into it when it is shown and
// down out of it when it is hidden (0.3 s). With `collapse` the hidden area shrinks to nothing.
Item {
    id: root

    property bool shown: true
    property bool collapse: false
    readonly property alias field: field
    // 1 while the field is in place, 0 while it is out of the area
    property real _reveal: 1
    property real _from: 1
    property real _to: 1

    readonly property real duration: 0.3

    function set_shown(shown, animated) {
        root.shown = shown
        const target = shown ? 1 : 0
        if (!animated) {
            progress.stop()
            root._from = target
            root._to = target
            root._reveal = target
            return
        }
        if (root._to === target && (progress.running || root._reveal === target))
            return
        root._from = root._reveal
        root._to = target
        progress.value = 0
        progress.animate_to(1, root.duration, "linear")
    }

    // "out_cubic"
    function _eased(t) { return 1 - Math.pow(1 - t, 3) }

    implicitWidth: 180
    implicitHeight: root.collapse ? 50 * root._reveal : 50
    clip: true

    EasedAnimation {
        id: progress
        onValueChanged: root._reveal = root._from + (root._to - root._from) * root._eased(progress.value)
    }

    SpinValueField {
        id: field
        width: 180
        height: 48
        y: 1 + (1 - root._reveal) * 50
        visible: root._reveal > 0
        input_filter: "float"
    }
}
