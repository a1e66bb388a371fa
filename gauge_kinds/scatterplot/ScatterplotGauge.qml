import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The scatter plot gauge ("Scatter Plot"): the note behind the chart; the chart (square while
// both axes span zero) with its grid picture and dots clipped to it, the axis labels along its
// bottom and left edges and the heat legend's slot at its right. The rules are
// ScatterplotGaugeBase's.
ScatterplotGaugeBase {
    id: root

    chart: gauge
    dots: dots
    grid: grid
    legend_slot: hlc

    FieldLabel {
        objectName: "note"
        anchors.fill: parent
        text: root.gauge_note
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        id: gauge
        objectName: "chart"
        anchors.centerIn: parent
        width: root.plus_minus_chart ? Math.min(root.width, root.height) : root.width
        height: root.plus_minus_chart ? Math.min(root.width, root.height) : root.height
        color: Qt.rgba(0, 0, 0, 0.5)

        Item {
            objectName: "dots_box"
            anchors.fill: parent
            clip: true

            ScatterGrid {
                id: grid
                objectName: "grid"
                anchors.fill: parent
            }
            ScatterDots {
                id: dots
                objectName: "dots"
                anchors.fill: parent
            }
        }

        BaseFieldLabel {
            objectName: "x_axis_label"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            text: root.x_axis_label
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Math.min(20, 0.95 * height)
            style: Text.Outline
            styleColor: "black"
        }

        Item {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 20

            // 100 wide before it turns: it reads upwards along the left edge.
            BaseFieldLabel {
                objectName: "y_axis_label"
                anchors.centerIn: parent
                width: 100
                height: 20
                rotation: -90
                text: root.y_axis_label
                elide: Text.ElideNone
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Math.min(20, 0.95 * height)
                style: Text.Outline
                styleColor: "black"
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 180
            height: 100

            Item {
                id: hlc
                objectName: "hlc"
                width: 150
                height: 100
            }
            Item {
                width: 30
                height: 100
            }
        }
    }
}
