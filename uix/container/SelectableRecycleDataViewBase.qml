import QtQuick
import Brimla.Uix

// Row behaviour of lists whose rows can be selected; the row's list is a
// SelectableRecycleBoxLayout.
Item {
    id: root

    property int row_index: -1
    property bool selected: false
    property bool selectable: true
    property var _layout: ListView.view

    function toggle_selection() {
        const layout = root._layout
        if (!layout || !root.parent) {
            console.warn("SelectableRecycleDataViewBase: Widget at index " + root.row_index
                         + " has no parent during toggle_selection")
            return
        }
        if (root.selected)
            layout.deselect_node(root.row_index)
        else
            layout.select_node(root.row_index)
    }

    function apply_selection(index, is_selected) {
        root.selected = is_selected
    }
}
