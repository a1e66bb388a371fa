import QtQuick
import Brimla.GaugeKinds

// The heat chart gauge ("Heat Chart"): the bands stacked top to bottom, all of equal height,
// and the value table above them. The rules are HeatChartGaugeBase's.
HeatChartGaugeBase {
    id: root

    bands: bands
    marker_view: marker_view

    Item {
        id: bands
        objectName: "bands"
        anchors.fill: parent
    }

    LineChartMarkerValueView {
        id: marker_view
        objectName: "marker_view"
    }
}
