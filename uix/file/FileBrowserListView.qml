import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The browser's list view: 28 dp rows, the name on the left and the size on the right.
ListView {
    id: root

    property var browser: null

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: Rectangle {
        id: entry
        required property string name
        required property string path
        required property bool is_dir
        required property string size
        readonly property var owner: ListView.view
        readonly property var browser: entry.owner ? entry.owner.browser : null
        readonly property bool selected: entry.browser ? entry.browser.selection.indexOf(entry.path) >= 0 : false
        objectName: "list_entry_" + entry.name
        width: ListView.view ? ListView.view.width : 0
        height: 28
        color: entry.selected ? Theme.primary_dark : "transparent"

        Label {
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.right: size_label.left
            anchors.verticalCenter: parent.verticalCenter
            text: entry.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
        }
        Label {
            id: size_label
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: entry.size
        }
        FileEntryMouseArea {
            anchors.fill: parent
            browser: entry.browser
            entry_path: entry.path
            is_dir: entry.is_dir
        }
    }
}
