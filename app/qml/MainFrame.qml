import QtQuick
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The tab strip of the main frame: home, "Events", "Tracks" and the page tabs
// the frame adds when they are first needed. The frame decides which tab shows.
Item {
    id: root

    required property AppMainFrame frame
    // Screen name to its tab.
    property var _tabs: ({})

    function _tab_item(name) { return root._tabs[name] }

    function _register(tab) {
        const tabs = root._tabs
        tabs[tab.name] = tab
        root._tabs = tabs
        const label = strip.label_for(tab)
        if (label) {
            label.objectName = "tab_" + tab.name
            // Every label is the frame's width divided by the number of tabs.
            label.width = Qt.binding(function() { return strip.width / root.frame._screens_count })
            if (tab.icon.length > 0) {
                label.text = Icons.mdi(tab.icon)
                label.font.family = Fonts.mdi_family
                label.font.pixelSize = 24
            }
        }
    }

    function _add_page_tab(row) {
        const name = root.frame.tabs.name_at(row)
        const text = root.frame.tabs.text_at(row)
        const tab = page_tab.createObject(null, {
            "name": name, "title": text.length > 0 ? text : name, "icon": root.frame.tabs.icon_at(row)
        })
        if (name === "DASHBOARD")
            dashboard_container.createObject(tab, { "frame": root.frame })
        strip.add_widget(tab, strip.tab_bar.count - row)
        root._register(tab)
    }

    function _show_current() {
        const tab = root._tab_item(root.frame.tabs.name_at(root.frame.current_index))
        if (tab)
            strip.carousel.load_slide(tab)
    }

    FixedMDTabs {
        id: strip
        objectName: "tab_strip"
        anchors.fill: parent
        anchors.leftMargin: root.frame.app_padding[0]
        anchors.topMargin: root.frame.app_padding[1]
        anchors.rightMargin: root.frame.app_padding[2]
        anchors.bottomMargin: root.frame.app_padding[3]

        onTab_switch: function(tabs, tab, label, text) {
            root.frame.on_tab_switch(root.frame.tabs.names().indexOf(tab.name))
        }

        FrameTab { id: home_tab; name: "HOME"; title: "HOME"; icon: "account" }
        FrameTab { id: events_tab; name: "EVENTS"; title: "Events" }
        FrameTab { id: tracks_tab; name: "TRACKS"; title: "Tracks" }
    }

    Connections {
        target: root.frame.tabs
        function onRowsInserted(parent, first, last) {
            for (let row = first; row <= last; ++row)
                root._add_page_tab(row)
        }
    }
    Connections {
        target: root.frame
        function onCurrent_index_changed() { root._show_current() }
    }

    Component {
        id: page_tab
        FrameTab {}
    }
    Component {
        id: dashboard_container
        DashboardScreenContainer { anchors.fill: parent }
    }
    Component {
        id: bar_background
        Rectangle { color: ColorScheme.get_dark_background() }
    }

    Component.onCompleted: {
        strip.tab_bar.background = bar_background.createObject(strip.tab_bar)
        // The strip adds its first tabs when it completes itself: label them after that.
        Qt.callLater(function() {
            for (const tab of [home_tab, events_tab, tracks_tab])
                root._register(tab)
            root._show_current()
        })
    }
}
