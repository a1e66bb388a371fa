import QtQuick
import Brimla.Gauge

// A screen as the main frame builds them: it declares the inputs it wants, records the
// frame's enter and exit and what it was handed, fires selection events, hosts a gauge.
Item {
    property var settings: null
    property var track_manager: null
    property var brimla_connection: null
    property var brimla: null
    property var main_screen_reference: null
    property string user_uri: ""
    property string event_uri: ""
    property var calls: []

    signal event_selected(string uri)
    signal eventdevice_selected(string uri)
    signal user_selected(string uri)
    signal venue_selected(string uri)

    function on_enter() { calls = calls.concat(["enter"]) }
    function on_exit() { calls = calls.concat(["exit"]) }
    onEvent_uriChanged: calls = calls.concat(["event_uri " + event_uri])

    AnalogGauge {
        objectName: "hosted_gauge"
        width: 120
        height: 120
    }
}
