import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The drop-down selector: the box and each option in the regular text font at half their height.
ComboBox {
    id: root

    property alias values: root.model
    readonly property string text: root.currentText

    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.5)

    delegate: ItemDelegate {
        id: option

        required property string modelData
        required property int index

        width: option.ListView.view ? option.ListView.view.width : implicitWidth
        height: 40
        text: option.modelData
        font.family: Fonts.text_family
        font.weight: Fonts.weight("regular")
        font.pixelSize: Math.max(1, height * 0.5)
        // The popup's list follows the highlighted index.
        highlighted: option.ListView.isCurrentItem
    }
}
