import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A one-of-many tile chooser: one tile per entry of `item_references` (ItemSelectionRef), built
// once when the chooser is made, in one scrolled column; `selected_item` is the entry of the tile
// chosen last.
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

    Component.onCompleted: {
        for (let i = 0; i < root.item_references.length; ++i) {
            const ref = root.item_references[i]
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
    }
}
