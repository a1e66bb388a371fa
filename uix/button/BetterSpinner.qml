import QtQuick
import QtQuick.Controls
import Brimla.Theme

// The drop-down selector: the box and each option in the regular text font at half their height.
// `text` is the shown choice: picking an option sets it, and setting it (a stored preference)
// selects the option of that text, or shows the text with no option selected when `values` does
// not hold it. Without a text the box is empty and no option is selected.
ComboBox {
    id: root

    property alias values: root.model
    property string text: ""

    function _select_text() {
        const index = root.find(root.text)
        if (index !== root.currentIndex)
            root.currentIndex = index
    }

    displayText: root.text
    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    font.pixelSize: Math.max(1, height * 0.5)

    onActivated: root.text = root.currentText
    onTextChanged: root._select_text()
    // New values keep the shown text.
    onModelChanged: root._select_text()
    Component.onCompleted: root._select_text()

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
