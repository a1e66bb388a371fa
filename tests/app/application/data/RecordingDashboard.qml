import QtQuick

// The dashboard as the container makes it: what it was handed and told.
Item {
    property var settings: null
    property var preset_manager: null
    property var track_manager: null
    property var brimla_connection: null
    property var brimla_livestream: null
    property var brimla: null
    property var main_screen_reference: null
    property var eventdevices: []
    property var calls: []

    signal event_selected(string uri)
    signal eventdevice_selected(string uri)

    function add_eventdevice(uri) { eventdevices = eventdevices.concat([uri]) }
    function on_enter() { calls = calls.concat(["enter"]) }
    function on_exit() { calls = calls.concat(["exit"]) }
}
