import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views
import Brimla.GaugeKinds

// The track map gauge ("Track Map"): the map in a clipping box, moved by the follow inside its
// container, the placeholder picture while no track is known, the track's name along the bottom
// and the heat legend's slot at the right. The rules are TrackmapGaugeBase's.
TrackmapGaugeBase {
    id: root

    track_view: track
    transform_container: scatter
    legend_slot: hlc

    Item {
        id: box
        objectName: "map_box"
        anchors.fill: parent
        clip: true

        Item {
            id: scatter
            objectName: "transform_container"
            width: root.width
            height: root.height

            TrackMapView {
                id: track
                objectName: "track"
                marker_scale: Math.min(0.7, 1 / root.zoom_scale)
            }
        }

        Image {
            id: placeholder
            objectName: "placeholder"
            readonly property bool shown: !root.current_track && !root.unknown_track
            visible: shown
            source: shown ? "generic_trackmap.png" : ""
            opacity: shown ? 0.3 : 0
            width: root.width / 2
            height: root.height / 2
            anchors.centerIn: parent
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }

    FieldLabel {
        id: title_label
        objectName: "title_label"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.height * 0.1
        text: root.title
        color: Qt.rgba(0.5, 0.5, 0.5, 1)
        outline_width: 1
        outline_color: "black"
        font.pixelSize: Math.max(1, Math.min(20, 0.95 * height))
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
    }

    RowLayout {
        objectName: "legend_row"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 180
        height: 100
        spacing: 0

        Item {
            id: hlc
            objectName: "hlc"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        Item {
            Layout.preferredWidth: 30
            Layout.fillHeight: true
        }
    }
}
