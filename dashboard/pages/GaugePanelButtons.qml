import QtQuick
import Brimla.Uix
import Brimla.Dashboard
import Brimla.Theme

// A row's button column, drawn over the vertical tab picture; it slides out of its clipping box
// to the left (`slide_x`) and back in.
GaugePanelButtonsBase {
    id: root

    clip: true

    Item {
        id: sliding
        objectName: "sliding_container"
        x: root.slide_x
        // Slid all the way out: the icons are wider than the strip and would otherwise
        // still show their right edges inside it.
        visible: root.slide_x > -root.width
        y: 22.5
        width: root.width
        height: root.height

        TintedImage {
            anchors.centerIn: column
            width: root.width
            height: column.height + 20
            source: "qrc:/qt/qml/Brimla/Dashboard/resource/uix/vtab.png"
            tint: ColorScheme.get_dark_background_translucent()
        }
        Column {
            id: column
            anchors.centerIn: parent
            height: 110
            spacing: 10
            IconButton {
                objectName: "row_add_gauge"
                width: root.width; height: 30
                text: Icons.fa("plus-circle")
                onPress: root.add_gauge()
            }
            IconButton {
                objectName: "row_insert"
                width: root.width; height: 30
                text: Icons.fa("indent")
                onPress: root.insert_panel()
            }
            IconButton {
                objectName: "row_delete"
                width: root.width; height: 30
                text: Icons.fa("times")
                enabled: !root.delete_disabled
                onPress: root.delete_panel()
            }
        }
    }
}
