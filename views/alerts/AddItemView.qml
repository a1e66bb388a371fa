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
        // Its 40 x 40 in the layout (the button has no size of its own to offer).
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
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
