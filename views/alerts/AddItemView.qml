import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The add item of the rule list and the rule screen: a plus button above its title.
ColumnLayout {
    id: root

    property string title: ""

    signal select()

    spacing: 0

    TouchRippleIconButton {
        objectName: "add_item_button"
        icon: "plus-circle"
        icon_size: 35
        Layout.alignment: Qt.AlignHCenter
        onRelease: root.select()
    }
    FieldLabel {
        objectName: "add_item_title"
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.preferredHeight: 30
    }
}
