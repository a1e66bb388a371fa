import QtQuick
import QtQuick.Controls
import Brimla.App

// The dashboard tab: "Loading..." until its first enter, then the dashboard screen built
// from the screen table's "DASHBOARD" component, wired to the frame. The frame's enter and
// exit are passed on to the dashboard once it exists.
Item {
    id: root

    required property AppMainFrame frame
    // The dashboard screen, null until it is made.
    property Item dashboard_screen: null

    function on_enter() { ScreenSocket.deliver(root.dashboard_screen, "enter") }
    function on_exit() { ScreenSocket.deliver(root.dashboard_screen, "exit") }

    function _make_dashboard() {
        const screen = ScreenSocket.create(root.frame.screen_component("DASHBOARD"), root)
        if (!screen) {
            console.info("AppMainFrame: no dashboard screen is registered")
            return
        }
        ScreenSocket.wire(screen, root.frame, {}, "", true)
        root.dashboard_screen = screen
        // The event device chosen before the dashboard existed, then every later choice.
        if (root.frame._selected_eventdevice_uri.length > 0)
            ScreenSocket.hand_over(screen, "add_eventdevice", root.frame._selected_eventdevice_uri)
        root.frame.selected_eventdevice_uri_changed.connect(screen, function() {
            ScreenSocket.hand_over(screen, "add_eventdevice", root.frame._selected_eventdevice_uri)
        })
        ScreenSocket.deliver(screen, "enter")
    }

    Connections {
        target: root.frame
        function onDashboard_container_initialized_event() { root._make_dashboard() }
    }

    Label {
        objectName: "dashboard_loading"
        anchors.centerIn: parent
        leftPadding: 20
        rightPadding: 20
        text: "Loading..."
        font.pixelSize: 22
        color: Qt.rgba(0.55, 0.55, 0.55, 1.0)
        visible: !root.frame.dashboard_container_initialized
    }
}
