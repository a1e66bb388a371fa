import QtQuick
import Brimla.Uix

// Vertical recycling layout with row selection: `selected_nodes` holds the selected indexes.
ListView {
    id: root

    property var selected_nodes: []
    property bool multiselect: false
    property bool touch_multiselect: false

    function select_node(index) {
        if (root.selected_nodes.indexOf(index) >= 0)
            return
        root.selected_nodes = root.multiselect ? root.selected_nodes.concat([index]) : [index]
    }
    function deselect_node(index) {
        root.selected_nodes = root.selected_nodes.filter(i => i !== index)
    }
    function clear_selection() {
        root.selected_nodes = []
    }
    function is_selected(index) {
        return root.selected_nodes.indexOf(index) >= 0
    }

    orientation: ListView.Vertical
    clip: true
}
