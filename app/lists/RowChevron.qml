import QtQuick
import Brimla.Theme
import Brimla.Uix

// The chevron at the right end of a list row.
Item {
    id: root
    property string icon: "chevron-right"
    implicitWidth: 20
    implicitHeight: 40
    Text {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.icon.length > 0 ? Icons.mdi(root.icon) : ""
        textFormat: Text.PlainText
        font.family: Fonts.mdi_family
        font.pixelSize: 30
        color: Theme.default_items_icon_color
    }
}
