import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A 40 dp row of a PopupMenu: an icon button and a pressable label; either fires `selected`.
Item {
    id: root

    property string icon: ""
    property string text: ""
    property var select_cb: null

    signal selected()

    onSelect_cbChanged: {
        if (root.select_cb)
            root.selected.connect(root.select_cb)
    }

    implicitHeight: 40
    height: 40

    RowLayout {
        anchors.fill: parent
        spacing: 0

        IconButton {
            Layout.preferredWidth: 30
            Layout.preferredHeight: root.height * 0.4
            Layout.alignment: Qt.AlignVCenter
            text: root.icon
            onPress: root.selected()
        }
        ClickFieldLabel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: root.text
            verticalAlignment: Text.AlignVCenter
            onPress: root.selected()
        }
    }
}
