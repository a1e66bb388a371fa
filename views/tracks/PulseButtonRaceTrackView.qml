import QtQuick
import Brimla.Uix
import Brimla.Views

// A pulse button showing a track's outline (the race track view in its simplified form), filling
// and centred in the button.
PulseButtonBehaviorBase {
    id: root

    property var track: null
    property alias track_color: view.track_color

    implicitWidth: 64
    implicitHeight: 64

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }

    RaceTrackView {
        id: view
        anchors.fill: parent
        simplified_view: true
        track: root.track
    }
}
