import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of the video gauge: its videos in a grid of at most 2 x 2 (one video fills the
// gauge, two stand side by side), and "No video loaded" while there is none.
VideoGaugeBase {
    id: root

    grid_box: grid

    GridLayout {
        id: grid
        objectName: "videos"
        anchors.fill: parent
        columns: root.videos_count > 1 ? 2 : 1
        rowSpacing: 0
        columnSpacing: 0
    }

    FieldLabel {
        objectName: "empty_label"
        anchors.fill: parent
        visible: root.videos_count === 0
        color: ColorScheme.get_dark_primary_text()
        font.pixelSize: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "No video loaded"
    }
}
