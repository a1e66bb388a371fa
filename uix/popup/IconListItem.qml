import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// Menu row with a Material Design icon (by name) left of its text.
ItemDelegate {
    id: root

    property string icon_name: ""
    property alias icon: root.icon_name

    signal release()

    implicitHeight: Theme.dp(48)
    leftPadding: Theme.dp(16)
    contentItem: RowLayout {
        spacing: Theme.dp(16)
        Label {
            objectName: "icon"
            text: Icons.md(root.icon_name)
            font.family: Icons.md_family
            font.pixelSize: Theme.dp(24)
            Layout.preferredWidth: Theme.dp(24)
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    onClicked: root.release()
}
