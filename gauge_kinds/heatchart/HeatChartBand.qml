import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// One band of the heat chart: the heat picture over the band's whole area and the channel's
// name over it, bold, left-aligned, with a black outline. The rules are HeatChartBandBase's.
HeatChartBandBase {
    id: root

    FieldLabel {
        objectName: "channel_label"
        anchors.fill: parent
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        text: root.channel
        weight: "bold"
        outline_width: 1
        outline_color: "black"
    }
}
