import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// One video of the video gauge: the picture (drawn by the element), a 10 dp strip in the lap's
// colour along the bottom, and over both a black cover with "No video" unless the video shows
// the lap.
VideoGaugeElementBase {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: 1

    Rectangle {
        objectName: "lap_strip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 10
        color: root.lap_color
    }

    Rectangle {
        objectName: "cover"
        anchors.fill: parent
        visible: root.covered
        color: "black"
    }

    FieldLabel {
        objectName: "no_video_label"
        anchors.fill: parent
        visible: root.covered
        color: "white"
        font.pixelSize: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.video_available ? "" : "No video"
    }
}
