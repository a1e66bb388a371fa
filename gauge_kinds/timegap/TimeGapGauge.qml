import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The time gap gauge ("Time Gap"): the chart with its grid in the palette's medium
// background, and the value table above it. The rules are TimeGapGaugeBase's.
TimeGapGaugeBase {
    id: root

    chart: graph
    marker_view: marker_view

    Graph {
        id: graph
        objectName: "chart"
        anchors.fill: parent
        padding: 1
        ymin: 0
        ymax: 100
        y_ticks_major: 10
        x_grid: true
        y_grid: true
        label_options: ({"color": [0.7, 0.7, 0.7, 1.0], "bold": true})
        background_color: "transparent"
        tick_color: ColorScheme.get_medium_background()
        border_color: ColorScheme.get_medium_background()
    }

    TimeDiffMarkerValueView {
        id: marker_view
        objectName: "marker_view"
    }
}
