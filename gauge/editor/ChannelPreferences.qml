import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme

// The content of the Customize Channel popup: a tab strip over the tabs given as children, in
// order. SAVE runs popup_save_callback, which the picker that opened the popup sets.
Item {
    id: root

    default property list<Item> tabs
    property var popup_save_callback: function() {}
    readonly property alias current_index: bar.currentIndex

    function do_save_callback(...args) {
        if (typeof root.popup_save_callback === "function")
            root.popup_save_callback(...args)
    }

    function select_tab(index) {
        bar.currentIndex = index
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 0

        TabBar {
            id: bar
            objectName: "channel_tab_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            Repeater {
                model: root.tabs.length
                TabButton {
                    required property int index
                    text: root.tabs[index].title !== undefined ? root.tabs[index].title : ""
                    height: 40
                    font.family: Fonts.text_family
                    font.weight: Fonts.weight("light")
                    contentItem: Label {
                        text: parent.text
                        font: parent.font
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: parent.checked ? Theme.text_color : Theme.secondary_foreground_color
                    }
                }
            }
        }

        StackLayout {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: bar.currentIndex
        }
    }

    Component.onCompleted: {
        for (let i = 0; i < root.tabs.length; ++i)
            root.tabs[i].parent = stack
    }
}
