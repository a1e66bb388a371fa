import QtQuick
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The one list of events: pages of `events_uri`, optionally filtered by start, as
// EventViewItem rows. A list of the user's own events (`is_user_events`) has editable rows
// and the "Create Event" button; its create, edit and delete go through the event dialog.
// Before it is handed its inputs it takes them from `widget_parent_ref` (every 0.1 s).
ListViewBase {
    id: root

    property var widget_parent_ref: null
    property alias brimla_connection: controller.brimla_connection
    property alias track_manager: controller.track_manager
    property alias events_uri: controller.events_uri
    property alias filter_from_date: controller.filter_from_date
    property alias filter_to_date: controller.filter_to_date
    property alias show_tracks: controller.show_tracks
    property alias is_user_events: controller.is_user_events
    property alias title_filter: controller.title_filter
    property string suggested_event_name: ""
    readonly property alias event_list: controller.event_list
    readonly property alias _next_page_uri: controller._next_page_uri
    readonly property alias controller: controller
    property Item create_button: null
    property bool _initialized: false
    readonly property alias request_attr_ev: poll

    signal event_selected(string uri)
    signal venue_selected(string uri)
    signal user_selected(string uri)
    signal loaded()

    _recycleview_viewclass: "EventViewItem"
    _recycleview_viewclass_height: 90
    _empty_list_notice: "No events"
    loading: controller.loading === undefined ? null : controller.loading
    // Handed over rather than bound: the base clears `loading_error` itself whenever `loading`
    // turns true, which would end a binding.
    Connections {
        target: controller
        function onLoading_errorChanged() { root.loading_error = controller.loading_error }
    }
    more_content_to_load: controller.more_content_to_load
    show_empty_list_notice: controller.show_empty_list_notice
    row_data: controller.rows.map(function(row) { return Object.assign({ "parent_manager": root }, row) })

    onReload_requested: controller.reload()
    onLoad_more_requested: controller.load_more()

    function reload() { controller.reload() }

    EventListController {
        id: controller
        onLoaded: {
            root.loaded()
            if (root.is_user_events && !root.create_button)
                root.create_button = create_component.createObject(root)
        }
        onEvents_uriChanged: if (root._initialized) controller.reload()
        onIs_user_eventsChanged: {
            if (root.create_button) {
                root.create_button.opacity = controller.is_user_events ? 1 : 0
                root.create_button.enabled = controller.is_user_events
            }
        }
        onEvent_selected: function(uri) { root.event_selected(uri) }
        onEvent_deleted: if (root._delete_dialog) root._delete_dialog.dismiss()
    }

    // Takes the connection, the track store and the address from the parent screen.
    ClockTimer {
        id: poll
        interval: 0.1
        repeat: true
        Component.onCompleted: poll.start()
        onTriggered: {
            if (root._initialized) {
                poll.stop()
                return
            }
            const parent_ref = root.widget_parent_ref
            if (!parent_ref || !parent_ref.brimla_connection || !parent_ref.track_manager || !parent_ref.events_uri)
                return
            if (!root.brimla_connection || !root.track_manager || !root.events_uri) {
                if (!root.brimla_connection)
                    root.brimla_connection = parent_ref.brimla_connection
                if (!root.track_manager)
                    root.track_manager = parent_ref.track_manager
                if (!root.events_uri)
                    root.events_uri = parent_ref.events_uri
                root._initialized = true
                controller.reload()
            } else {
                poll.stop()
            }
        }
    }

    // ---------------------------------------------------------------- the event dialog

    // Built once, for lists of the user's own events; it sends the create or update itself.
    property var _event_dialog: null
    function _dialog() {
        if (!root._event_dialog)
            root._event_dialog = dialog_component.createObject(root)
        root._event_dialog.brimla_connection = root.brimla_connection
        root._event_dialog.track_manager = root.track_manager
        return root._event_dialog
    }
    function open_create_event_dialog() { root._dialog().open_create_event_dialog(root.suggested_event_name) }
    function open_edit_event_dialog(event) { root._dialog().open_edit_event_dialog(event) }

    Component {
        id: dialog_component
        EventEditorDialog {
            objectName: "event_dialog"
            onCreated: function(location) {
                root.controller.reload()
                root.event_selected(location)
            }
            onUpdated: function(uri) { root.controller.reload() }
        }
    }

    // ---------------------------------------------------------------- deleting

    property var _delete_dialog: null
    property var _delete_event: null
    function open_delete_event_dialog(event) {
        root._delete_event = event
        if (!root._delete_dialog) {
            root._delete_dialog = delete_component.createObject(root)
        }
        root._delete_dialog.title = "Are you sure you want to delete?"
        root._delete_dialog.content.text = Markup.to_rich_text(controller.delete_message(event))
        root._delete_dialog.open()
    }
    Component {
        id: delete_component
        ResponsiveDialog {
            id: dialog
            objectName: "event_delete_dialog"
            requested_width: 350
            requested_height: 200
            content: Text {
                objectName: "event_delete_message"
                textFormat: Text.RichText
                font.pixelSize: 16
                lineHeight: 1.25
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.text_color
            }
            buttons: [["CANCEL", function() { dialog.dismiss() }],
                      ["OK", function() { controller.delete_event(root._delete_event.uri) }]]
        }
    }

    Component {
        id: create_component
        CreateButton {
            objectName: "create_event_button"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: parent.height * 0.05
            z: 10
            onRelease: root.open_create_event_dialog()
        }
    }
}
