import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A one-of-many tile chooser: one tile per entry of `item_references` (ItemSelectionRef), built
// when the chooser is made, in one scrolled column; `selected_item` is the entry of the tile
// chosen last. Entries are declared (`item_references: [ItemSelectionRef { ... }]`) or bound;
// a JS array is assigned once the chooser exists (createObject's initial properties lose the
// entries of a list), which builds the tiles anew.
Item {
    id: root

    property list<ItemSelectionRef> item_references
    property ItemSelectionRef selected_item: null
    // The tiles in the order of item_references.
    property list<ItemSelectionView> tiles

    implicitWidth: 400
    implicitHeight: 300

    ButtonGroup {
        id: group
    }
    Component {
        id: tile_component
        ItemSelectionView {}
    }

    ScrollContainer {
        // 10 dp padding around a scroll area over 60 % of the height
        x: 10
        y: 10
        width: root.width - 20
        height: root.height * 0.6

        Column {
            id: column
            width: parent.width
            padding: 10
            spacing: 10
        }
    }

    property bool _built: false

    function _build_tiles() {
        for (let i = 0; i < root.tiles.length; ++i) {
            const old = root.tiles[i]
            group.removeButton(old)
            old.visible = false
            old.destroy()
        }
        root.tiles = []
        let kept = false
        for (let i = 0; i < root.item_references.length; ++i) {
            const ref = root.item_references[i]
            if (!ref) {
                console.warn("ItemSelectorView: entry " + i + " is not an ItemSelectionRef; it gets no tile")
                continue
            }
            if (ref === root.selected_item)
                kept = true
            const tile = tile_component.createObject(column, {
                "title": ref.title, "image_source": ref.image_source, "item_reference": ref })
            tile.width = Qt.binding(() => column.width - 2 * column.padding)
            tile.height = Qt.binding(() => root.height * 0.3)
            group.addButton(tile)
            tile.selected.connect((chosen) => {
                if (chosen)
                    root.selected_item = tile.item_reference
            })
            root.tiles.push(tile)
        }
        // New entries without the chosen one: nothing is chosen.
        if (root._built && !kept)
            root.selected_item = null
    }

    onItem_referencesChanged: {
        if (root._built)
            root._build_tiles()
    }
    Component.onCompleted: {
        root._build_tiles()
        root._built = true
    }
}
