import QtQuick
import Brimla.Uix

// The x read-out of a chart gauge's option bar: a pressable label whose text has a black
// outline 1 dp wide, on one line. The gauges make it 60 dp wide in the text style "Body1".
LabelButton {
    implicitWidth: 60
    font_style: "Body1"
    wrap_mode: Text.NoWrap
    outline_width: 1
    outline_color: "black"
}
