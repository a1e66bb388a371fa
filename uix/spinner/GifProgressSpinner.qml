import QtQuick
import Brimla.Uix

// The loading indicator: a looping animation at 30 frames a second, centred in its parent.
AnimatedImage {
    id: root

    property bool spinning: true

    function start_spinning() {
        root.playing = true
        root.opacity = 1
    }
    function stop_spinning() {
        root.playing = false
        root.opacity = 0
    }

    source: Qt.resolvedUrl("loading.gif")
    width: 75
    height: 75
    anchors.centerIn: parent
    fillMode: Image.PreserveAspectFit
    speed: 1.0

    onSpinningChanged: spinning ? start_spinning() : stop_spinning()
    Component.onCompleted: spinning ? start_spinning() : stop_spinning()
}
