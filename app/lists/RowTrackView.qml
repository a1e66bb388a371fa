import QtQuick
import Brimla.Uix

// The pulse button with a track's simplified outline (a RaceTrackView of Brimla.Views, made by
// type name, so that a build without it shows an empty button).
PulseButtonBehaviorBase {
    id: root

    property var track: null
    property bool simplified_view: true
    property Item track_view: null

    implicitWidth: 60
    implicitHeight: 60

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }

    Component.onCompleted: {
        try {
            root.track_view = Qt.createQmlObject(
                "import QtQuick\nimport Brimla.Views\nRaceTrackView { anchors.fill: parent }", root, "RowTrackView")
        } catch (missing) {
            root.track_view = null
        }
        if (root.track_view) {
            root.track_view.simplified_view = Qt.binding(function() { return root.simplified_view })
            root.track_view.track = Qt.binding(function() { return root.track })
        }
    }
}
