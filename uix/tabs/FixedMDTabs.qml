import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The main frame's tab strip: add_widget(tab, index) puts the tab's label `index` places
// from the end of the tab bar and appends its page to the carousel; remove_widget(tab) takes
// both out again; swiping between tabs is off. A tab is any item with a `title`.
ColumnLayout {
    id: root

    default property list<Item> initial_tabs
    property color text_color_normal: "transparent"
    property color text_color_active: "transparent"
    property real tab_font_size: 14
    readonly property alias tab_bar: bar
    readonly property alias carousel: carousel
    property var _labels: []

    signal tab_switch(var tabs, var tab, var tab_label, string tab_text)

    function add_widget(widget, index = 0) {
        if (widget.title === undefined) {
            widget.parent = root
            return
        }
        const label = label_component.createObject(null, { "tab": widget, "text": widget.title })
        // Kept here: a label made without a parent is the garbage collector's to free once no
        // script holds it, which empties the bar.
        root._labels.push(label)
        // The label's size and colours stay bound to the tabs' settings.
        label.font_size = Qt.binding(() => root.tab_font_size)
        label.active_color = Qt.binding(() => root.text_color_active.a > 0 ? root.text_color_active
                                                                             : Theme.text_color)
        label.normal_color = Qt.binding(() => root.text_color_normal.a > 0 ? root.text_color_normal
                                                                             : Theme.secondary_foreground_color)
        bar.insertItem(DialogSizing.tab_insert_position(bar.count, index), label)
        carousel.addItem(widget)
    }

    // Takes a tab out again, its label and its page (the caller frees the tab).
    function remove_widget(widget) {
        const label = root.label_for(widget)
        if (label) {
            bar.takeItem(label.TabBar.index)
            root._labels = root._labels.filter((l) => l !== label)
            label.destroy()
        }
        for (let i = 0; i < carousel.count; ++i) {
            if (carousel.itemAt(i) === widget) {
                carousel.takeItem(i)
                break
            }
        }
    }

    function label_for(tab) {
        for (let i = 0; i < bar.count; ++i) {
            if (bar.itemAt(i).tab === tab)
                return bar.itemAt(i)
        }
        return null
    }

    spacing: 0

    TabBar {
        id: bar
        objectName: "tab_bar"
        Layout.fillWidth: true
        onCurrentIndexChanged: {
            const label = bar.itemAt(bar.currentIndex)
            if (label && label.tab)
                carousel.load_slide(label.tab)
        }
    }

    SwipeView {
        id: carousel
        objectName: "carousel"
        Layout.fillWidth: true
        Layout.fillHeight: true
        interactive: false
        clip: true

        property int index: currentIndex

        function load_slide(tab) {
            for (let i = 0; i < carousel.count; ++i) {
                if (carousel.itemAt(i) === tab) {
                    carousel.currentIndex = i
                    return
                }
            }
        }

        onIndexChanged: carousel.currentIndex = carousel.index
        onCurrentIndexChanged: {
            carousel.index = carousel.currentIndex
            const tab = carousel.currentItem
            const label = root.label_for(tab)
            if (label) {
                if (bar.currentIndex !== label.TabBar.index)
                    bar.currentIndex = label.TabBar.index
                root.tab_switch(root, tab, label, label.text)
            }
        }
    }

    Component {
        id: label_component
        TabButton {
            id: label
            property Item tab: null
            property real font_size: 14
            property color active_color: Theme.text_color
            property color normal_color: Theme.secondary_foreground_color
            font.pixelSize: label.font_size
            font.family: Fonts.text_family
            font.weight: Fonts.weight("regular")
            // A title too long for its label (an event's) shrinks a little, then is cut with
            // the whole title in a tooltip.
            contentItem: FittedFieldLabel {
                text: label.text
                font: label.font
                minimum_font_size: 10
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: label.checked ? label.active_color : label.normal_color
            }
        }
    }

    Component.onCompleted: {
        const tabs = []
        for (let i = 0; i < root.initial_tabs.length; ++i)
            tabs.push(root.initial_tabs[i])
        for (const t of tabs)
            root.add_widget(t, 0)
    }
}
