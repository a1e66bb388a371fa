import QtQuick
import Brimla.Uix
import Brimla.App

// The event dialog of a list of the user's own events: the EventEditor in a 500 x 600 dialog
// with CANCEL and SAVE. SAVE refuses an end that is not after the start ("The end time must
// be greater than the start time") and sends nothing then; otherwise it creates or updates the
// event, closes on success (`created(location)` with the new event's address, `updated(uri)`)
// and stays open with a toast on a refusal. CANCEL closes and, 0.5 s later, resets the editor.
//
//     EventEditorDialog { id: event_dialog; brimla_connection: ...; track_manager: ...
//                         onCreated: function(location) { list.reload(); list.event_selected(location) }
//                         onUpdated: list.reload() }
//     event_dialog.open_create_event_dialog(suggested_title)  /  event_dialog.open_edit_event_dialog(event)
ResponsiveDialog {
    id: root

    property var brimla_connection: null
    property var track_manager: null
    readonly property alias editor: editor
    readonly property alias controller: controller
    // "create" or "update": what SAVE does.
    property string mode: "create"
    property var edited_event: null

    signal created(string location)
    signal updated(string uri)

    function open_create_event_dialog(suggested_title) {
        root.mode = "create"
        root.edited_event = null
        root.title = "Create Event"
        editor.set_event(null)
        editor.title = suggested_title === undefined || suggested_title === null ? "" : String(suggested_title)
        editor.build_pickers()
        root._open()
    }
    function open_edit_event_dialog(event) {
        root.mode = "update"
        root.edited_event = event
        root.title = "Edit Event"
        editor.set_event(event)
        editor.build_pickers()
        root._open()
    }
    function _open() {
        editor.build_track_selection_dialog()
        root.open()
    }
    function save() {
        const start = editor.start_datetime
        const end = editor.end_datetime
        if (start.length === 0 || end.length === 0 || end <= start) {
            Toasts.toast("The end time must be greater than the start time")
            return false
        }
        if (root.mode === "create")
            return controller.create(editor.title, start, end, editor.private_, editor.venue_id)
        return controller.update(String(root.edited_event.uri), editor.title, start, end, editor.private_,
                                 editor.venue_id)
    }
    function cancel() {
        root.dismiss()
        reset_delay.restart()
    }

    requested_width: 500
    requested_height: 600
    content: EventEditor {
        id: editor
        objectName: "event_editor"
        brimla_connection: root.brimla_connection
        track_manager: root.track_manager
    }
    Component.onCompleted: {
        root.buttons = [["CANCEL", function() { root.cancel() }],
                        ["SAVE", function() { root.save() }]]
    }

    ClockTimer {
        id: reset_delay
        interval: 0.5
        onTriggered: editor.set_event(null)
    }
    EventEditorController {
        id: controller
        brimla_connection: root.brimla_connection
        onCreated: function(location) {
            root.dismiss()
            root.created(location)
        }
        onUpdated: function(uri) {
            root.dismiss()
            root.updated(uri)
            // A page showing the event reads it again.
            EventNotices.notify_updated(uri)
        }
        onFailed: function(action, message) {
            Toasts.toast((action === "create" ? "Error creating Event - " : "Error updating Event - ") + message)
        }
    }
}
