import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A pressable label; font_style names a text style ("H5", "H6", "Subtitle1", "Body1", "Body2",
// "Button", "Caption").
BetterButtonBehavior {
    id: root

    property alias text: label.text
    property alias color: label.color
    property string font_style: "Body1"
    // A text outline (the chart read-outs draw one in black).
    property real outline_width: 0
    property color outline_color: "transparent"
    property int wrap_mode: Text.Wrap
    readonly property var style_sizes: ({"H1": 96, "H2": 60, "H3": 48, "H4": 34, "H5": 24, "H6": 20,
                                          "Subtitle1": 16, "Subtitle2": 14, "Body1": 16, "Body2": 14,
                                          "Button": 14, "Caption": 12, "Overline": 10})

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Label {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        font.pixelSize: root.style_sizes[root.font_style] ?? 16
        verticalAlignment: Text.AlignVCenter
        wrapMode: root.wrap_mode
        style: root.outline_width > 0 ? Text.Outline : Text.Normal
        styleColor: root.outline_color
    }
}
