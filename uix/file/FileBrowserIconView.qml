import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The browser's icon view: 80 dp entries, a folder or file icon over the name and the size.
GridView {
    id: root

    property var browser: null

    clip: true
    cellWidth: 100
    cellHeight: 90
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: entry
        required property string name
        required property string path
        required property bool is_dir
        required property string size
        readonly property var owner: GridView.view
        readonly property var browser: entry.owner ? entry.owner.browser : null
        readonly property bool selected: entry.browser ? entry.browser.selection.indexOf(entry.path) >= 0 : false
        objectName: "icon_entry_" + entry.name
        width: 100
        height: 90

        Rectangle {
            anchors.centerIn: parent
            width: 80
            height: 80
            color: "transparent"
            border.width: entry.selected ? 2 : 0
            border.color: Theme.accent_color
            radius: 4

            Label {
                // 24 dp from the left, 40 dp from the bottom
                x: 24
                y: parent.height - 40 - height
                text: Icons.mdi(entry.is_dir ? "folder" : "file")
                font.family: Fonts.mdi_family
                font.pixelSize: 35
            }
            Label {
                x: (parent.width - width) / 2
                y: parent.height - 16 - height
                width: 100
                height: 16
                text: entry.name
                textFormat: Text.PlainText
                font.pixelSize: 14
                elide: Text.ElideMiddle
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                text: entry.size
                font.pixelSize: 11
                color: Qt.rgba(0.8, 0.8, 0.8, 1)
            }
        }
        FileEntryMouseArea {
            anchors.fill: parent
            browser: entry.browser
            entry_path: entry.path
            is_dir: entry.is_dir
        }
    }
}
