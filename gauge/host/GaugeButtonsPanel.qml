import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The options panel of a gauge host: a rounded square holding the gear button. brighten() and
// fade() move its background and the gear between shown and hidden on the toolkit clock.
Item {
    id: root

    // VISIBLE_COLOR and HIDDEN_COLOR
    readonly property var visible_color: [0.3, 0.3, 0.3, 0.6]
    readonly property var hidden_color: [0, 0, 0, 0]
    // 0: hidden, 1: shown
    readonly property real background_level: background_animation.value
    readonly property real button_level: button_animation.value
    readonly property color bg_color: Qt.rgba(visible_color[0] * background_level, visible_color[1] * background_level,
                                             visible_color[2] * background_level, visible_color[3] * background_level)
    readonly property alias button: gear

    signal options()
    signal remove()

    function brighten() {
        background_animation.animate_to(1, 0.5, "linear")
        button_animation.animate_to(1, 1.0, "linear")
    }

    function fade() {
        background_animation.animate_to(0, 0.5, "linear")
        button_animation.animate_to(0, 1.0, "linear")
    }

    width: 50
    height: 50

    EasedAnimation { id: background_animation }
    EasedAnimation { id: button_animation }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.bg_color
    }

    GaugeIconButton {
        id: gear
        objectName: "gear_button"
        anchors.centerIn: parent
        width: 50
        height: 25
        text: Icons.fa("cog")
        // White at full level; the level fades it to nothing, as a colour from [0, 0, 0, 0].
        color: Qt.rgba(1, 1, 1, 1)
        opacity: root.button_level
        onRelease: root.options()
    }
}
