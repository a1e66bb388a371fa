import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
import Brimla.App

// The form of the event dialog: title, private flag, start and end as a date and a time each,
// and the venue chosen in the track picker. It sends nothing: its list reads `title`,
// `private_`, `venue_id`, `start_datetime` and `end_datetime` when the user saves.
//
// The fields show local wall-clock dates and times; `start_datetime` and `end_datetime` are
// the UTC instants of them in the service's form. Setting `event` (set_event, also with the
// same event) fills the form from it, or with null loads the defaults of a new event.
Flickable {
    id: root

    property var brimla_connection: null
    property var track_manager: null
    property var event: null
    property string title: ""
    property bool private_: false
    property var track: null
    property var venue_id: null
    property string start_date: ""
    property string end_date: ""
    property string start_time: ""
    property string end_time: ""
    // The upgrade prompt's message when the account may not keep private events.
    property string private_upgrade_message: "Upgrade your account to create private events"

    readonly property string start_datetime: EventTimes.to_utc_text(root.start_date, root.start_time, root._start_original)
    readonly property string end_datetime: EventTimes.to_utc_text(root.end_date, root.end_time, root._end_original)
    // The event's own instants: sent as they were while their fields are left unchanged.
    property string _start_original: ""
    property string _end_original: ""
    readonly property bool adjust_track_name: root.width - 180 < 100 + 48

    property var date_picker: null
    property var time_picker: null
    property var _picker_field: ""
    property var track_selection_dialog: null
    readonly property alias title_field: title_field
    readonly property alias private_box: private_box
    readonly property alias start_date_field: start_date_field
    readonly property alias start_time_field: start_time_field
    readonly property alias end_date_field: end_date_field
    readonly property alias end_time_field: end_time_field
    readonly property alias location_label: location_label
    readonly property alias track_name_label: track_name_label
    readonly property alias no_track_label: no_track_label
    readonly property alias edit_track_button: edit_track_button
    readonly property alias remove_track_button: remove_track_button

    function set_event(event) {
        root.event = event
        root._fill()
    }

    function _defaults() {
        const d = EventTimes.defaults()
        root._start_original = ""
        root._end_original = ""
        root.title = ""
        root.private_ = false
        root.venue_id = null
        root.track = null
        root.start_date = d["start_date"]
        root.end_date = d["end_date"]
        root.start_time = d["start_time"]
        root.end_time = d["end_time"]
    }
    function _fill() {
        const event = root.event
        if (!event) {
            root._defaults()
            return
        }
        root.title = (event.title === null || event.title === undefined) ? "" : String(event.title)
        const flag = event.private_ !== undefined ? event.private_ : event["private"]
        root.private_ = flag === true || flag === 1 || flag === "true"
        root._start_original = event.start_time ? String(event.start_time) : ""
        root._end_original = event.end_time ? String(event.end_time) : ""
        const start = EventTimes.from_utc_text(root._start_original)
        const end = EventTimes.from_utc_text(root._end_original)
        root.start_date = start["date"]
        root.start_time = start["time"]
        root.end_date = end["date"]
        root.end_time = end["time"]
        const venue = event.venue_id
        root.venue_id = (venue === null || venue === undefined || String(venue).length === 0) ? null : venue
        root._track_follows_venue()
    }
    function _track_follows_venue() {
        if (!root.track_manager)
            return
        root.track = root.venue_id === null ? null : EventTimes.track_by_id(root.track_manager, root.venue_id)
    }

    // Builds the two pickers 0.5 s later, each once.
    function build_pickers() { pickers_delay.restart() }
    function _make_pickers() {
        if (!root.date_picker) {
            root.date_picker = date_picker_component.createObject(root, {"form": root})
        }
        if (!root.time_picker) {
            root.time_picker = time_picker_component.createObject(root, {"form": root})
        }
    }
    function open_date_picker(field) {
        root._make_pickers()
        root._picker_field = field
        const d = EventTimes.date_parts(root[field])
        root.date_picker.set_date(d["day"], d["month"], d["year"])
        root.date_picker.open()
    }
    function open_time_picker(field) {
        root._make_pickers()
        root._picker_field = field
        const t = EventTimes.time_parts(root[field])
        root.time_picker.set_time(t["hour"], t["minute"])
        root.time_picker.open()
    }

    function build_track_selection_dialog() {
        if (!root.track_selection_dialog)
            root.track_selection_dialog = track_dialog_component.createObject(root, {"form": root})
    }
    function open_track_selection() {
        root.build_track_selection_dialog()
        root.track_selection_dialog.open()
    }
    function _select_current_track(browser) {
        browser.track_manager = root.track_manager
        browser.update_selected_tracks(root.venue_id === null ? [] : [String(root.venue_id)])
    }
    function remove_track() {
        if (root.venue_id === null && root.track === null)
            return
        root.venue_id = null
        root.track = null
    }
    function _private_requested(checked) {
        if (checked && !EventTimes.may_keep_private(root.brimla_connection)) {
            private_box.checked = false
            root.private_ = false
            SignInViews.show_brimla_upgrade_dialog(root.private_upgrade_message, root, EventTimes.web_uri(),
                                                   EventTimes.web_host())
            return
        }
        root.private_ = checked
    }

    onEventChanged: root._fill()
    onVenue_idChanged: root._track_follows_venue()
    onTrack_managerChanged: root._track_follows_venue()
    Component.onCompleted: root._defaults()

    contentWidth: width
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { width: 10 }

    ClockTimer {
        id: pickers_delay
        interval: 0.5
        onTriggered: root._make_pickers()
    }

    Component {
        id: date_picker_component
        BetterMDDatePicker {
            id: date_picker
            property var form: null
            onSave: function(picker, chosen) {
                picker.dismiss()
                date_picker.form[date_picker.form._picker_field] =
                        EventTimes.date_text(chosen.getDate(), chosen.getMonth() + 1, chosen.getFullYear())
            }
            onCancel: dismiss()
        }
    }
    Component {
        id: time_picker_component
        EventTimePicker {
            id: time_picker
            property var form: null
            onSave: function(picker, hour, minute) {
                time_picker.form[time_picker.form._picker_field] = EventTimes.time_text(hour, minute)
                picker.dismiss()
            }
            onCancel: dismiss()
        }
    }
    Component {
        id: track_dialog_component
        ResponsiveDialog {
            id: dialog
            property var form: null
            title: "Select Track"
            requested_width: 500
            requested_height: 600
            content: TracksBrowser {
                objectName: "tracks_browser"
                multi_select: false
            }
            onPre_open: dialog.form._select_current_track(dialog.content)
            Component.onCompleted: {
                dialog.buttons = [["CANCEL", function() { dialog.dismiss() }],
                                  ["SAVE", function() {
                                      const ids = dialog.content.selected_tracks_ids
                                      if (ids.length > 0)
                                          dialog.form.venue_id = ids[0]
                                      else
                                          dialog.form.remove_track()
                                      dialog.dismiss()
                                  }]]
            }
        }
    }

    component DateTimeField: TextField {
        id: field
        property string target: ""
        property bool is_time: false
        property var form: null
        readOnly: true
        horizontalAlignment: TextInput.AlignHCenter
        text: field.form ? field.form[field.target] : ""
        Layout.fillWidth: true
        TapHandler {
            onTapped: field.is_time ? field.form.open_time_picker(field.target) : field.form.open_date_picker(field.target)
        }
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        TextField {
            id: title_field
            objectName: "title_field"
            placeholderText: "Event title"
            text: root.title
            onTextEdited: root.title = text
            Layout.fillWidth: true
        }
        RowLayout {
            CheckBox {
                id: private_box
                objectName: "private_box"
                checked: root.private_
                Material.accent: Theme.accent_color
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                onToggled: root._private_requested(private_box.checked)
            }
            Label {
                text: "Private Event"
                textFormat: Text.PlainText
            }
        }
        Label { text: "Start:"; textFormat: Text.PlainText }
        RowLayout {
            spacing: 10
            DateTimeField { form: root; id: start_date_field; objectName: "start_date_field"; target: "start_date" }
            DateTimeField { form: root; id: start_time_field; objectName: "start_time_field"; target: "start_time"; is_time: true }
        }
        Label { text: "End:"; textFormat: Text.PlainText }
        RowLayout {
            spacing: 10
            DateTimeField { form: root; id: end_date_field; objectName: "end_date_field"; target: "end_date" }
            DateTimeField { form: root; id: end_time_field; objectName: "end_time_field"; target: "end_time"; is_time: true }
        }
        ColumnLayout {
            spacing: 15
            Layout.fillWidth: true
            Label {
                id: location_label
                objectName: "location_label"
                text: "Location: " + ((root.track && root.adjust_track_name) ? String(root.track.name).trim() : "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Rectangle {
                    objectName: "track_box"
                    color: "black"
                    radius: 5
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 100
                    RaceTrackView {
                        objectName: "track_view"
                        anchors.fill: parent
                        track: root.track
                        visible: root.track !== null
                    }
                    Label {
                        id: no_track_label
                        objectName: "no_track_label"
                        anchors.centerIn: parent
                        visible: root.track === null
                        text: "No track\nselected"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                Label {
                    id: track_name_label
                    objectName: "track_name_label"
                    text: (root.track && !root.adjust_track_name) ? String(root.track.name).trim() : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    Layout.preferredWidth: Math.max(0, root.width - 228)
                    Layout.preferredHeight: 100
                }
                TouchRippleIconButton {
                    id: edit_track_button
                    objectName: "edit_track_button"
                    icon: "square-edit-outline"
                    onRelease: root.open_track_selection()
                }
                TouchRippleIconButton {
                    id: remove_track_button
                    objectName: "remove_track_button"
                    icon: "trash-can-outline"
                    onRelease: root.remove_track()
                }
            }
        }
    }
}
