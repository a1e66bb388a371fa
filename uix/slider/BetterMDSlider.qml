import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Theme

// The Material slider whose value is pulled into range when `min` or `max` changes only while
// `value_auto_adjust` is true; otherwise the value stays as it is (the thumb then rests at the
// nearer end). `step` 0 is continuous. `moved` fires when the user drags the thumb.
Item {
    id: root

    property real min: 0
    property real max: 100
    property real step: 0
    property real value: 0
    property bool value_auto_adjust: false
    readonly property alias slider: slider

    signal moved()

    function _readjust() {
        if (root.value_auto_adjust)
            root.value = Math.max(root.min, Math.min(root.max, root.value))
    }

    onMinChanged: root._readjust()
    onMaxChanged: root._readjust()

    implicitWidth: slider.implicitWidth
    implicitHeight: slider.implicitHeight

    Slider {
        id: slider
        anchors.fill: parent
        from: root.min
        to: root.max
        stepSize: root.step
        snapMode: root.step > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: Math.max(root.min, Math.min(root.max, root.value))
        Material.accent: Theme.accent_color
        onMoved: {
            root.value = slider.value
            root.moved()
        }
    }
}
