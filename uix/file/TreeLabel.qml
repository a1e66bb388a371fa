import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// One node of the place tree: an arrow that opens or closes it, and its text; a touch on a node
// with a path shows that folder in the browser.
ItemDelegate {
    id: root

    property string path: ""
    property string node_text: ""
    property int depth: 0
    property bool is_open: false
    property bool selectable: true

    signal toggle_requested()
    signal path_requested(string path)

    implicitHeight: 28
    leftPadding: 4 + root.depth * 14
    highlighted: false

    contentItem: Row {
        spacing: 4
        Label {
            objectName: "arrow"
            width: 16
            anchors.verticalCenter: parent.verticalCenter
            text: Icons.mdi(root.is_open ? "chevron-down" : "chevron-right")
            font.family: Fonts.mdi_family
            font.pixelSize: 16
            TapHandler { onTapped: root.toggle_requested() }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.node_text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            width: root.availableWidth - 20
            opacity: root.selectable ? 1 : 0.7
            font.bold: !root.selectable
        }
    }
    onClicked: {
        if (root.path !== "")
            root.path_requested(root.path)
        else
            root.toggle_requested()
    }
}
