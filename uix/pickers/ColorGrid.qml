import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The 20 preset colours, four to a row; pressing one makes it `color_selected`.
GridLayout {
    id: root

    property color color_selected: "white"
    readonly property var preset_colors: ["#D32F2F", "#C2185B", "#7B1FA2", "#512DA8",
                                          "#303F9F", "#1976D2", "#0288D1", "#0097A7",
                                          "#00796B", "#388E3C", "#689F38", "#AFB42B",
                                          "#FBC02D", "#FFA000", "#F57C00", "#E64A19",
                                          "#5D4037", "#455A64", "#424242", "#E0E0E0"]
    // The buttons in the order of preset_colors.
    property list<ColorButton> buttons

    rows: 5
    columns: 4
    rowSpacing: 10
    columnSpacing: 10

    Component {
        id: button_component
        ColorButton {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    Component.onCompleted: {
        for (const hex of root.preset_colors) {
            const button = button_component.createObject(root, { "color": hex, "objectName": "preset_" + hex })
            button.press.connect(() => { root.color_selected = button.color })
            root.buttons.push(button)
        }
    }
}
