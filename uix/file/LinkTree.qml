import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The place tree of the file browser: "Locations" with "Favorites" (Desktop, Downloads and the
// browser's favorites), "Libraries" and "Computer" (the drives, reloaded when touched).
ListView {
    id: root

    // The FileBrowser whose folder the tree steers.
    property var browser: null
    readonly property alias tree_model: places

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: LinkTreeModel {
        id: places
    }
    ScrollBar.vertical: ScrollBar {
        width: 10
    }

    delegate: TreeLabel {
        required property int index
        required node_text
        required path
        required depth
        required is_open
        required selectable
        readonly property var tree: ListView.view
        width: ListView.view ? ListView.view.width : 0
        onToggle_requested: {
            if (node_text === "Computer" && depth === 1)
                tree.tree_model.reload_drives()
            tree.tree_model.toggle(index)
        }
        onPath_requested: (p) => {
            if (tree.browser)
                tree.browser.path = p
        }
    }

    Component.onCompleted: places.fill_tree(root.browser ? root.browser.favorites : [])
}
