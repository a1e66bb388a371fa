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

    // Equal shares of the bar while every title fits its share; otherwise each tab as wide as its
    // title, the room left shared out evenly. Titles that do not fit the bar even so are written
    // smaller, down to 10 px (the alerts tab's title grows with the rule and action open).
    readonly property real _bar_width: Math.max(0, root.width - 20)
    readonly property var _title_widths: root.tab_titles.map(t => title_metrics.advanceWidth(t))
    readonly property real _tab_font_size: {
        const total = root._title_widths.reduce((sum, w) => sum + w + root._tab_padding, 0)
        if (total <= root._bar_width || total <= 0)
            return root._full_font_size
        const text_room = root._bar_width - root._tab_padding * root._title_widths.length
        const text_total = total - root._tab_padding * root._title_widths.length
        return Math.max(10, Math.floor(root._full_font_size * text_room / text_total))
    }
    readonly property var _tab_widths: {
        const scale = root._tab_font_size / root._full_font_size
        const needed = root._title_widths.map(w => w * scale + root._tab_padding)
        const share = needed.length > 0 ? root._bar_width / needed.length : 0
        const total = needed.reduce((sum, w) => sum + w, 0)
        if (needed.every(w => w <= share))
            return needed.map(() => share)
        if (total >= root._bar_width)
            return needed.map(w => root._bar_width * w / total)
        return needed.map(w => w + (root._bar_width - total) / needed.length)
    }
    // A tab button's paddings around its title, and a little room.
    readonly property real _tab_padding: 2 * 12 + 8
    readonly property int _full_font_size: 14

    FontMetrics {
        id: title_metrics
        font.family: Fonts.text_family
        font.weight: Fonts.weight("light")
        font.pixelSize: root._full_font_size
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
                        objectName: "tab_title"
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
        for (let i = 0; i < bar.count; ++i) {
            const button = bar.itemAt(i)
            button.text = i < root.tab_titles.length ? root.tab_titles[i] : ""
            button.width = i < root._tab_widths.length ? root._tab_widths[i] : 0
            button.font.pixelSize = root._tab_font_size
        }
    }

    onTab_titlesChanged: root._show_titles()
    on_Tab_widthsChanged: root._show_titles()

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
