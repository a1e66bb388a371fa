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

    // The tabs' titles, following them (the alerts tab's title changes with its screen).
    readonly property var tab_titles: {
        const titles = []
        for (let i = 0; i < root.tabs.length; ++i) {
            const title = root.tabs[i]["title"]
            titles.push(title !== undefined ? String(title) : "")
        }
        return titles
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
                // One button per tab, kept while titles change, so the current tab stays.
                model: root.tabs.length
                TabButton {
                    id: tab_button
                    required property int index
                    height: 40
                    font.family: Fonts.text_family
                    font.weight: Fonts.weight("light")
                    contentItem: Label {
                        text: tab_button.text
                        font: tab_button.font
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: tab_button.checked ? Theme.text_color : Theme.secondary_foreground_color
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

    function _show_titles() {
        for (let i = 0; i < bar.count; ++i)
            bar.itemAt(i).text = i < root.tab_titles.length ? root.tab_titles[i] : ""
    }

    onTab_titlesChanged: root._show_titles()

    Connections {
        target: bar
        function onCountChanged() { root._show_titles() }
    }

    Component.onCompleted: {
        root._show_titles()
        for (let i = 0; i < root.tabs.length; ++i)
            root.tabs[i].parent = stack
    }
}
