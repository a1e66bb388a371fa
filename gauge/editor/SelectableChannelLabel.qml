import QtQuick
import Brimla.Theme
import Brimla.Uix

// One row of a channel picker: a check box, the channel's name and, while the row is chosen,
// the gear that opens the Customize Channel popup.
Item {
    id: root

    property string text: ""
    property int index: 0
    property string channel: ""
    property bool selected: false
    property bool touched: false
    property color background_color: Qt.rgba(0, 0, 0, 0)

    signal toggled(int index)
    signal customize(int index)

    height: 56

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width - 15
        color: root.selected ? Theme.default_accent_color : root.background_color
    }

    TouchRippleIconButton {
        id: check
        objectName: "channel_check"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        icon: root.selected ? "checkbox-marked-outline" : "checkbox-blank-outline"
        icon_size: 30
        onRelease: root.toggled(root.index)
    }

    Text {
        anchors.left: check.right
        anchors.right: gear.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Theme.text_color
        font.family: Fonts.text_family
        font.weight: Fonts.weight("regular")
        font.pixelSize: Math.max(1, Math.min(root.width / 12, 22))
        elide: Text.ElideRight
    }

    TouchRippleIconButton {
        id: gear
        objectName: "channel_customize"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        icon: root.selected ? "cog" : ""
        icon_size: 30
        enabled: root.selected
        onRelease: root.customize(root.index)
    }
}
