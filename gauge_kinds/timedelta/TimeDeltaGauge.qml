import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of the time delta gauge: the laps' bars stacked 10 dp apart between 5 % of the
// height left free at the top and 6 % at the bottom, and over them the "No Data" warning.
TimeDeltaGaugeBase {
    id: root

    elements_box: box

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.05
        }

        ColumnLayout {
            id: box
            objectName: "elements"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.06
        }
    }

    FieldLabel {
        objectName: "warning_label"
        x: 0
        width: Math.max(0, root.width - 45)
        height: root.height
        color: ColorScheme.get_dark_primary_text()
        font.pixelSize: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.warning_message
    }
}
