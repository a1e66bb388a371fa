import QtQuick
import Brimla.Uix

// The diagonal slide of the corner menus: the panel comes in from beyond the top right
// corner of its clipping box and leaves the same way, both axes together in 0.5 s.
QtObject {
    id: root

    property real popup_width: 0
    property real popup_height: 0
    readonly property real offset_x: slide.value * root.popup_width
    readonly property real offset_y: -slide.value * root.popup_height
    readonly property bool running: slide.running
    readonly property real animation_duration: 0.5

    signal slid_out()

    property bool _leaving: false

    function slide_in() {
        root._leaving = false
        slide.value = 1
        slide.animate_to(0, root.animation_duration, "out_back")
    }
    function slide_out() {
        root._leaving = true
        slide.animate_to(1, root.animation_duration, "in_back")
    }

    property EasedAnimation slide: EasedAnimation {
        value: 1
        onFinished: {
            if (root._leaving)
                root.slid_out()
        }
    }
}
