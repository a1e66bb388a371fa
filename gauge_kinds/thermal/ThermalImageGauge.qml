import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.GaugeKinds

// The face of the thermal image gauge: a translucent black background, the laps' images side
// by side, and at the right edge the heat legend of the range (hidden while the scale is off).
ThermalImageGaugeBase {
    id: root

    views_box: therm

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    RowLayout {
        id: therm
        objectName: "therm"
        anchors.fill: parent
        spacing: 0
    }

    RowLayout {
        objectName: "legend_row"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 180
        height: 100
        spacing: 0

        HeatLegend {
            id: legend
            objectName: "legend"
            Layout.fillWidth: true
            Layout.fillHeight: true
            min_value: root.min_value
            max_value: root.max_value
            enabled: root.show_thermal_scale
            opacity: root.show_thermal_scale ? 1 : 0
        }
        Item {
            Layout.preferredWidth: 30
            Layout.fillHeight: true
        }
    }
}
