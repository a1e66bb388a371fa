import QtQuick
import Brimla.Uix
import Brimla.Theme

// A menu row: a Material Design icon at 25 dp followed by label_text, with a touch ripple.
BetterButtonBehavior {
    id: root

    property string icon: ""
    property string label_text: ""

    implicitWidth: 240
    implicitHeight: 48

    onPress: ripple.show()

    Ripple {
        id: ripple
        ripple_scale: 2
    }
    Row {
        anchors.fill: parent
        spacing: 15

        Text {
            height: root.height
            text: Icons.mdi(root.icon)
            textFormat: Text.PlainText
            color: "white"
            font.family: Fonts.mdi_family
            font.pixelSize: 25
            verticalAlignment: Text.AlignVCenter
        }
        Text {
            width: root.width - 40
            height: root.height
            text: root.label_text
            textFormat: Text.PlainText
            color: Theme.text_color
            font.family: Fonts.text_family
            font.weight: Fonts.weight("regular")
            font.pixelSize: 17
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
    }
}
