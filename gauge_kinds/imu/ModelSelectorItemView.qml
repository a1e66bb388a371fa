import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// One model of the model picker: its name over its preview picture, on the dark background, the
// medium one while it is the chosen model. Every change of the toggle fires `selected`.
AbstractButton {
    id: root

    property string label: ""
    property string image_source: ""
    property string obj_source: ""
    property color selected_color: ColorScheme.get_medium_background()
    property ButtonGroup group: null

    signal selected(bool on)

    checkable: true
    ButtonGroup.group: group
    padding: 5
    onCheckedChanged: root.selected(checked)

    background: Rectangle {
        color: root.checked ? root.selected_color : ColorScheme.get_dark_background()
    }

    contentItem: Item {
        Image {
            anchors.fill: parent
            anchors.margins: 5
            source: root.image_source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        FieldLabel {
            anchors.fill: parent
            text: root.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            outline_width: 1
            outline_color: "black"
        }
    }
}
