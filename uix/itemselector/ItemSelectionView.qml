import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// One tile of a tile chooser: the title and the picture over `selected_color`, which turns to the
// medium background while the tile is chosen. `checked: true` at construction starts it chosen.
AbstractButton {
    id: root

    property string title: ""
    property var image_source: null
    property ItemSelectionRef item_reference: null
    property color selected_color: ColorScheme.get_dark_background()

    // The tile became chosen (true) or stopped being chosen (false).
    signal selected(bool chosen)

    function _apply_state() {
        root.selected_color = root.checked ? ColorScheme.get_medium_background() : ColorScheme.get_dark_background()
        root.selected(root.checked)
    }

    checkable: true
    padding: 5
    onCheckedChanged: root._apply_state()
    Component.onCompleted: {
        if (root.checked)
            root._apply_state()
    }

    background: Rectangle {
        color: root.selected_color
    }
    contentItem: RowLayout {
        FieldLabel {
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        Image {
            visible: !!root.image_source
            source: root.image_source ? root.image_source : ""
            fillMode: Image.PreserveAspectFit
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
