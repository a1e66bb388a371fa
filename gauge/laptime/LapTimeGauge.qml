import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The face of the lap-time gauge: the elements' box (sharing the height, 10 dp apart) with the
// warning, and a 25 dp row with the gauge's title below. The warning never stands over a time:
// while no source is shown it takes the whole area in place of the default element, else a
// band above the elements.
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

            readonly property bool warned: root.warning_message.length > 0
            readonly property real warning_height: !warned ? 0 : root.sources_count === 0 ? height : height * 0.3

            ColumnLayout {
                id: box
                y: area.warning_height
                width: area.width
                height: area.height - area.warning_height
                visible: height > 0
                spacing: 10
            }

            FieldLabel {
                objectName: "warning_label"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(0, root.width - 45)
                height: area.warning_height
                visible: area.warned
                color: ColorScheme.get_dark_primary_text()
                font.pixelSize: Math.max(1, height / 2)
                // Smaller rather than broken inside a word.
                wrapMode: Text.WordWrap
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

            FittedFieldLabel {
                objectName: "title_label"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(0, root.width - 40)
                height: parent.height
                font.pixelSize: 20
                minimum_font_size: 8
                verticalAlignment: Text.AlignTop
                horizontalAlignment: root.alignment(root.value_align)
                text: root.title
            }
        }
    }
}
