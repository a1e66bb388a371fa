import QtQuick
import QtQuick.Controls

// A TouchRippleIconButton with a 26 dp glyph and label_text under it, outside its own box.
TouchRippleIconButton {
    id: root

    property string label_text: ""

    icon_size: 26

    Label {
        y: root.height
        width: root.width
        height: 20
        text: root.label_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
