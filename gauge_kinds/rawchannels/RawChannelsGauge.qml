import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of the raw channels gauge: one element per lap side by side, 5 dp apart, and over
// them the "No Data" warning in large text.
RawChannelsGaugeBase {
    id: root

    elements_box: box

    RowLayout {
        id: box
        objectName: "elements"
        anchors.fill: parent
        spacing: 5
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
