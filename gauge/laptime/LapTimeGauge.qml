import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The face of the lap-time gauge: the elements' box (sharing the height, 10 dp apart) with the
// warning over it, and a 25 dp row with the gauge's title below.
LapTimeGaugeBase {
    id: root

    elements_box: box

    function alignment(align: string): int {
        if (align === "left")
            return Text.AlignLeft
        if (align === "right")
            return Text.AlignRight
        return Text.AlignHCenter
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                id: box
                anchors.fill: parent
                spacing: 10
            }

            FieldLabel {
                objectName: "warning_label"
                anchors.centerIn: parent
                width: Math.max(0, root.width - 45)
                height: area.height
                color: ColorScheme.get_dark_primary_text()
                font.pixelSize: Math.max(1, height / 2)
                fontSizeMode: Text.Fit
                minimumPixelSize: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: root.warning_message
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 25

            FieldLabel {
                objectName: "title_label"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(0, root.width - 40)
                height: parent.height
                font.pixelSize: 20
                verticalAlignment: Text.AlignTop
                horizontalAlignment: root.alignment(root.value_align)
                text: root.title
            }
        }
    }
}
