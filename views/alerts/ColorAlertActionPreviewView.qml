import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// Stands for an action in the rule list and the rule screen: its title, cut at the right, then a
// 40 dp square of its colour.
RowLayout {
    id: root

    property var alertaction: null

    readonly property var _color: root.alertaction ? root.alertaction.color_rgba : []

    spacing: 5

    FieldLabel {
        objectName: "preview_title"
        text: root.alertaction ? root.alertaction.title : ""
        font.pixelSize: 18
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Item {
        Layout.preferredWidth: 50
        Layout.fillHeight: true

        Rectangle {
            objectName: "preview_color"
            anchors.centerIn: parent
            width: 40
            height: 40
            color: root._color.length === 4 ? Qt.rgba(root._color[0], root._color[1], root._color[2], root._color[3])
                                            : "transparent"
        }
    }
}
