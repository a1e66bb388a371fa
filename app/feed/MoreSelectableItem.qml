import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The "More" row closing a group of the home feed: the bold text and a chevron at the right;
// releasing it fires `release`.
Item {
    id: root

    property string text: ""
    signal release()

    implicitHeight: 50

    ButtonBoxLayout {
        id: box
        objectName: "more_box"
        anchors.top: parent.top
        anchors.right: parent.right
        height: 30
        width: label.implicitWidth + icon.width + 15 + 10
        onRelease: root.release()
        Item { Layout.preferredWidth: 15 - box.spacing; Layout.fillHeight: true }
        Text {
            id: label
            text: root.text
            textFormat: Text.PlainText
            font.family: Fonts.text_family
            font.bold: true
            font.pixelSize: 15
            color: "#d4d4d4"
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
        }
        Text {
            id: icon
            text: Icons.mdi("chevron-right")
            font.family: Fonts.mdi_family
            font.pixelSize: 30
            color: Theme.default_items_icon_color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.preferredWidth: 20
            Layout.preferredHeight: 27
        }
        Item { Layout.preferredWidth: 10 - box.spacing; Layout.fillHeight: true }
    }
}
