import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The list row of one track: a small outline, the name with its configuration, the country flag,
// the length and a state icon. A press toggles the row's selection (when selectable) and reports
// the track's URI to `parent_manager` through its `track_selected`.
SelectableRecycleDataViewBase {
    id: root

    property var parent_manager: null
    property var track: null
    property bool interactive: true

    readonly property string venue_name: root.track
        ? root.track.name + (root.track.configuration ? " (" + root.track.configuration + ")" : "") : ""
    readonly property string length_text: root.track && Number(root.track.length) !== 0
        ? Number(root.track.length) + " mi." : ""
    readonly property string flag_source: !root.track ? ""
        : root.track.country_code ? "qrc:/qt/qml/Brimla/Views/tracks/flags/" + String(root.track.country_code).toLowerCase() + ".png"
        : "qrc:/qt/qml/Brimla/Views/tracks/flags/blank.png"
    readonly property string state_icon: root.selectable ? (root.selected ? Icons.mdi("check") : Icons.mdi("plus"))
        : root.interactive ? Icons.mdi("chevron-right") : ""

    function _handle_interaction() {
        if (root.selectable)
            root.toggle_selection()
        if (root.parent_manager && root.track)
            root.parent_manager.track_selected(root.track.URI ? root.track.URI : root.track.id)
    }

    implicitHeight: 100

    ButtonBoxLayout {
        id: body
        objectName: "row_body"
        anchors.fill: parent
        spacing: 5
        background_color: root.selected ? Theme.accent_color : Theme.default_items_bg_color
        hovered_color: root.selected ? body.background_color : Theme.default_items_bg_hover_color
        touch_behavior: root.interactive ? "process" : "grab"
        onPress: {
            if (root.interactive)
                root._handle_interaction()
        }

        Item { Layout.preferredWidth: 5 }
        RaceTrackView {
            objectName: "track_view"
            simplified_view: true
            track: root.track
            Layout.preferredWidth: 80
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            objectName: "venue_name"
            text: root.venue_name
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: "#d4d4d4"
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            leftPadding: 10
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.3
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.preferredWidth: 60
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Image {
                id: flag
                objectName: "flag_image"
                source: root.flag_source
                visible: source != ""
                fillMode: Image.PreserveAspectFit
                Layout.preferredHeight: 45
                Layout.preferredWidth: 60
                onStatusChanged: {
                    if (status === Image.Error)
                        source = "qrc:/qt/qml/Brimla/Views/tracks/flags/blank.png"
                }
            }
            Label {
                objectName: "length_label"
                text: root.length_text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.family: Fonts.text_family
                font.weight: Fonts.weight("regular")
                color: "#d4d4d4"
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
            }
        }
        Item {
            Layout.preferredWidth: root.selectable ? 30 : 20
            Layout.preferredHeight: 30
            Layout.alignment: Qt.AlignVCenter
            Text {
                objectName: "state_icon"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.state_icon
                textFormat: Text.PlainText
                font.family: Fonts.mdi_family
                font.pixelSize: 30
                color: root.selected ? Theme.default_foreground_color : Theme.default_items_icon_color
            }
        }
        Item { Layout.preferredWidth: 5 }
    }
}
