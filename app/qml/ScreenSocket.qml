pragma Singleton
import QtQuick
import Brimla.App

// How the main frame builds a screen from its component and wires it (docs/app.md). A
// screen is any Item; it gets only what it declares.
QtObject {
    // The frame's inputs bound into every screen that declares the property.
    function _inputs(frame) {
        return {
            "settings": function() { return frame.settings },
            "track_manager": function() { return frame.track_manager },
            "preset_manager": function() { return frame.preset_manager },
            "brimla_connection": function() { return frame.brimla_connection },
            "brimla_livestream": function() { return frame.livestream },
            "brimla": function() { return BrimlaApp.brimla },
            "user_uri": function() { return frame.user_uri },
            "main_screen_reference": function() { return frame }
        }
    }

    // Builds the screen's component into its tab (filling it); null when the table has no
    // component for it yet or it cannot be built (logged).
    function create(url, parent) {
        if (!url || url.toString().length === 0)
            return null
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("AppMainFrame: the screen " + url + " cannot be built: " + component.errorString())
            return null
        }
        const screen = component.createObject(parent)
        if (!screen) {
            console.warn("AppMainFrame: the screen " + url + " cannot be built")
            return null
        }
        screen.anchors.fill = parent
        return screen
    }

    // Binds the frame's inputs (and the extra ones given as name to function) into the
    // screen's properties of those names, leaving out `except`; connects the screen's
    // selection events to the frame's navigation. `dashboard`: the dashboard's event-device
    // choice names the device's owner, a user.
    function wire(screen, frame, extra, except, dashboard) {
        const inputs = _inputs(frame)
        for (const name in extra)
            inputs[name] = extra[name]
        for (const name in inputs) {
            if (name !== except && name in screen)
                screen[name] = Qt.binding(inputs[name])
        }
        const events = {
            "event_selected": function(uri) { frame.on_event_selected(uri) },
            "eventdevice_selected": dashboard ? function(uri) { frame.on_dashboard_eventdevice_selected(uri) }
                                              : function(uri) { frame.on_eventdevice_selected(uri) },
            "user_selected": function(uri) { frame.on_user_selected(uri) },
            "venue_selected": function(uri) { frame.on_venue_selected(uri) },
            "view_events": function(type) { frame.on_view_events(type) },
            "view_tracks": function() { frame.on_view_tracks() },
            "logout": function() { frame.on_logout() }
        }
        for (const name in events) {
            const event = screen[name]
            if (event && typeof event.connect === "function")
                event.connect(events[name])
        }
    }

    // Hands a selection to the screen: calls its function of that name, or sets its property.
    function hand_over(screen, target, value) {
        if (typeof screen[target] === "function")
            screen[target](value)
        else if (target in screen)
            screen[target] = value
    }

    function call(screen, name) {
        if (screen && typeof screen[name] === "function")
            screen[name]()
    }

    // The frame's enter and exit ("enter" or "exit"): a C++ screen (ScreenBehavior) gets
    // dispatch_enter / dispatch_exit, a QML screen its function on_enter / on_exit.
    function deliver(screen, what) {
        if (!screen)
            return
        if (typeof screen["dispatch_" + what] === "function")
            screen["dispatch_" + what]()
        else if (typeof screen["on_" + what] === "function")
            screen["on_" + what]()
    }
}
