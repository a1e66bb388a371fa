import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Theme
import Brimla.Dashboard

// One row of the laps list: an event header, an event device, one of its laps or a note.
// Texts from the service are plain text.
Rectangle {
    id: row

    required property int index
    required property int kind
    required property string title
    required property bool live
    required property color selc
    required property bool selected
    required property string picture
    // The list the row belongs to.
    required property LapsListView laps_view

    readonly property bool is_lap: kind === LapsListView.LAP
    readonly property bool is_header: kind === LapsListView.EVENT || kind === LapsListView.EVENTDEVICE
    readonly property real right_margin: 25

    height: kind === LapsListView.EVENT ? 60 : kind === LapsListView.EVENTDEVICE ? 50 : 30
    color: kind === LapsListView.EVENT ? Qt.rgba(0.3, 0.3, 0.3, 1)
         : kind === LapsListView.EVENTDEVICE ? Qt.rgba(0.2, 0.2, 0.2, 1)
         : (is_lap && selected ? selc : "transparent")

    // A tap on the row's body (less the delete button and the right margin) opens the event
    // or the device's owner; a tap on a lap row outside its box does not tick it.
    MouseArea {
        objectName: "row_body"
        x: 0
        y: 0
        width: Math.max(0, row.width - delete_button.width - row.right_margin)
        height: row.height
        onReleased: (mouse) => {
            if (mouse.x >= 0 && mouse.y >= 0 && mouse.x <= width && mouse.y <= height)
                row.laps_view.row_released(row.index)
        }
        onWheel: (wheel) => { wheel.accepted = false }
    }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: row.right_margin
        spacing: 5

        Item {
            Layout.preferredWidth: 40
            Layout.fillHeight: true
            Image {
                objectName: "picture"
                anchors.fill: parent
                anchors.margins: 2
                source: row.is_header ? row.picture : ""
                asynchronous: true
                cache: true
                fillMode: Image.PreserveAspectFit
            }
        }
        // Shrinks a little to fit; a longer text is cut with the whole of it in a tooltip.
        FittedFieldLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: row.title
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: row.is_lap || row.kind === LapsListView.NOTE ? 16 : 20
            minimum_font_size: 12
            color: Theme.text_color
        }
        IconButton {
            id: live_indicator
            objectName: "live_indicator"
            Layout.preferredWidth: row.live ? 25 : 0
            Layout.preferredHeight: 25
            Layout.alignment: Qt.AlignVCenter
            visible: row.live
            text: Icons.fa("caret-square-right")
            color: ColorScheme.get_happy()
        }
        IconButton {
            id: delete_button
            objectName: "delete_button"
            Layout.preferredWidth: row.is_header ? 25 : 0
            Layout.preferredHeight: 25
            Layout.alignment: Qt.AlignVCenter
            visible: row.is_header
            enabled: row.is_header
            text: row.is_header ? Icons.fa("times") : ""
            color: ColorScheme.get_error()
            onRelease: row.laps_view.laps_list_delete(row.index)
        }
        CheckBox {
            id: selected_checkbox
            objectName: "selected_checkbox"
            Layout.preferredWidth: row.is_lap ? 20 : 0
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter
            padding: 0
            visible: row.is_lap
            // No row can be ticked while a lap list loads.
            enabled: row.is_lap && !row.laps_view.lap_load_running && !row.laps_view.laps_loading
            // The list decides: a fourth lap is refused and the box follows the row.
            checkable: false
            checked: row.selected
            onClicked: row.laps_view.select_lap(row.index, !row.selected)
        }
    }
}
