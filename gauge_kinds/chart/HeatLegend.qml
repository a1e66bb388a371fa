import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.GaugeKinds

// The heat legend of the track map, scatter plot and thermal image gauges: the maximum, the
// title and the minimum right-aligned (black outline) left of a 20 dp colour bar, blue at the
// bottom to red at the top. A bound reads as a whole number when it is whole (100), else in its
// shortest decimal form (12.5). Disabling the legend keeps the bar's last drawing.
RowLayout {
    id: root

    property real min_value: 0
    property real max_value: 0
    property string title: ""
    readonly property alias heat_legend: bar

    spacing: 0

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.rightMargin: 10
        spacing: 0

        FieldLabel {
            objectName: "max_label"
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: Formatters.autoformat_number(root.max_value)
            outline_width: 1
            outline_color: "black"
        }
        Item { Layout.fillHeight: true }
        FieldLabel {
            objectName: "title_label"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: root.title
            outline_width: 1
            outline_color: "black"
        }
        Item { Layout.fillHeight: true }
        FieldLabel {
            objectName: "min_label"
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: Formatters.autoformat_number(root.min_value)
            outline_width: 1
            outline_color: "black"
        }
    }

    HeatLegendBar {
        id: bar
        objectName: "heat_legend"
        Layout.preferredWidth: 20
        Layout.fillHeight: true
    }
}
