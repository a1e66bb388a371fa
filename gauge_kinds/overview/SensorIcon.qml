import QtQuick
import Brimla.GaugeKinds

// A car sensor of the overview over its picture (none for the engine's sensors): the picture
// in the sensor's colour (grey while off), the value in a label spanning the icon's width,
// centred at `label_centre` of its height (from the top), `label_height` of it high, its font
// `font_share` of the label's height.
OverviewIconBase {
    id: root

    property string picture: ""
    property real aspect: 1.0
    property real label_centre: 0.5
    property real label_height: 1.0
    property real font_share: 1.0

    OverviewPicture {
        anchors.fill: parent
        visible: root.picture !== ""
        picture: root.picture
        aspect: root.aspect
        tint: root.tint
    }

    OverviewFieldLabel {
        objectName: "value_label"
        width: root.width
        height: root.height * root.label_height
        y: root.height * root.label_centre - height / 2
        font.pixelSize: Math.max(1, root.font_share * height)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 4
        text: root.value_text
    }
}
