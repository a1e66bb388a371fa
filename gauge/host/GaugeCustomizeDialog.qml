import QtQuick
import Brimla.Uix
import Brimla.Gauge

// The "Customize Gauge" / "Add Gauge" dialog of a gauge host around the gauge editor. SAVE and
// CANCEL go to the host, which closes the dialog when it may.
ResponsiveDialog {
    id: root

    property var host: null
    property bool static_gauge: false
    readonly property alias editor: editor_view

    // Sets the editor's inputs in the order it expects them.
    function open_editor(config, settings, track_manager, channels, selected_gauge) {
        editor_view.gauge_config = config
        editor_view.settings = settings
        editor_view.track_manager = track_manager
        editor_view.available_channels = channels
        editor_view.selected_gauge = selected_gauge
        root.open()
    }

    requested_width: 500
    requested_height: 600
    content: GaugeEditorView {
        id: editor_view
        static_gauge: root.static_gauge
    }
    buttons: [["CANCEL", function() { root.host.cancel_customize_dialog() }],
              ["SAVE", function() { root.host.save_customize_dialog() }]]
}
