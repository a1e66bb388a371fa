import QtQuick
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The tab strip of the main frame and the socket of its screens. The frame's tab model
// (from the screen table) gives the tabs and their order; the frame decides which tab
// shows. A screen is built into its tab from the table's component when the frame builds
// it, gets the frame's inputs bound (those it declares), and its selection events go to
// the frame's navigation. The frame's enter and exit reach the screens as on_enter and
// on_exit (docs/app.md).
Item {
    id: root

    required property AppMainFrame frame
    // Screen name to its tab, and to the screen built into it.
    property var _tabs: ({})
    property var _screens: ({})
    // Screen name to the function that stops handing the frame's selection to it.
    property var _unfollow: ({})

    function tab_item(name) { return root._tabs[name] }
    function screen_item(name) {
        // The home screen is built after the first frame, or when it is asked for first.
        if (name === "HOME")
            root._build_screen(name)
        return root._screens[name]
    }

    function _label(tab) {
        const label = strip.label_for(tab)
        if (label) {
            label.objectName = "tab_" + tab.name
            // Every label is the frame's width divided by the number of tabs.
            label.width = Qt.binding(function() { return strip.width / root.frame._screens_count })
            // A screen may retitle its tab (the event page shows the event's title).
            if (tab.icon.length === 0)
                label.text = Qt.binding(function() { return tab.title })
            if (tab.icon.length > 0) {
                label.text = Icons.mdi(tab.icon)
                label.font.family = Fonts.mdi_family
                label.font.pixelSize = 24
            }
        }
    }

    function _add_tab(row, index_from_right) {
        const name = root.frame.tabs.name_at(row)
        const text = root.frame.tabs.text_at(row)
        const tab = tab_component.createObject(null, {
            "name": name, "title": text.length > 0 ? text : name, "icon": root.frame.tabs.icon_at(row)
        })
        const tabs = root._tabs
        tabs[name] = tab
        root._tabs = tabs
        strip.add_widget(tab, index_from_right)
        root._label(tab)
    }

    function _show_current() {
        const tab = root.tab_item(root.frame.tabs.name_at(root.frame.current_index))
        if (tab)
            strip.carousel.load_slide(tab)
    }

    function _build_screen(name) {
        const tab = root.tab_item(name)
        if (!tab || root._screens[name])
            return
        let screen = null
        if (name === "DASHBOARD")
            screen = dashboard_container.createObject(tab, { "frame": root.frame })
        else
            screen = ScreenSocket.create(root.frame.screen_component(name), tab)
        if (!screen)
            return
        const screens = root._screens
        screens[name] = screen
        root._screens = screens
        if (name === "DASHBOARD")
            return
        const entry = root.frame.screen_entry(name)
        ScreenSocket.wire(screen, root.frame, {
            "user_home_screen": function() { return root.screen_item("HOME") }
        }, entry.selection_target, false)
        // A page whose content is gone (a deleted event) asks for its tab to close.
        if (screen.closed && typeof screen.closed.connect === "function")
            screen.closed.connect(function() { root.frame.close_screen(name) })
        if (entry.selection.length > 0) {
            const value = root.frame[entry.selection]
            if (value.length > 0)
                ScreenSocket.hand_over(screen, entry.selection_target, value)
            else if (entry.without_selection.length > 0)
                ScreenSocket.call(screen, entry.without_selection)
            // Every later assignment of the frame's selection is handed over, the same value too.
            // (The property `_x` tells of its changes by the signal `x_changed`.)
            const follow = function() {
                ScreenSocket.hand_over(screen, entry.selection_target, root.frame[entry.selection])
            }
            const changed = root.frame[entry.selection.replace(/^_/, "") + "_changed"]
            changed.connect(screen, follow)
            const unfollow = root._unfollow
            unfollow[name] = function() { changed.disconnect(screen, follow) }
            root._unfollow = unfollow
        }
    }

    // The frame closed a page tab: its label, its page and its screen go.
    function _close_screen(name) {
        const tab = root._tabs[name]
        const screen = root._screens[name]
        if (root._unfollow[name]) {
            root._unfollow[name]()
            delete root._unfollow[name]
        }
        delete root._screens[name]
        delete root._tabs[name]
        root._screens = root._screens
        root._tabs = root._tabs
        if (tab) {
            strip.remove_widget(tab)
            tab.destroy()
        } else if (screen) {
            screen.destroy()
        }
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
    }

    Connections {
        target: root.frame.tabs
        function onRowsInserted(parent, first, last) {
            for (let row = first; row <= last; ++row)
                root._add_tab(row, strip.tab_bar.count - row)
        }
    }
    Connections {
        target: root.frame
        function onCurrent_index_changed() { root._show_current() }
        function onScreen_built(name) { root._build_screen(name) }
        function onScreen_closed(name) { root._close_screen(name) }
        function onScreen_entered(name) { ScreenSocket.deliver(root.screen_item(name), "enter") }
        function onScreen_exited(name) { ScreenSocket.deliver(root.screen_item(name), "exit") }
    }

    Component {
        id: tab_component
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
        for (let row = 0; row < root.frame.tabs.count; ++row)
            root._add_tab(row, 0)
        root._show_current()
        // The window's first frame (with the sign-in dialog on a first start) does not wait
        // for the home screen: it is built once that frame is on the screen. A frame built
        // before its window waits for the window; one shown in no window builds it at once.
        if (root.Window.window)
            root.Window.window.frameSwapped.connect(root, root._build_home_once)
        else if (!root.parent)
            root.Window.windowChanged.connect(root, root._wait_first_frame)
        else
            root._build_screen("HOME")
    }

    function _wait_first_frame() {
        const window = root.Window.window
        if (!window)
            return
        root.Window.windowChanged.disconnect(root, root._wait_first_frame)
        window.frameSwapped.connect(root, root._build_home_once)
    }

    function _build_home_once() {
        root.Window.window.frameSwapped.disconnect(root, root._build_home_once)
        root._build_screen("HOME")
    }
}
