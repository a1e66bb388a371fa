import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The row of every preset list: the preview, the name, the highlight (a dashboard's ratio), for
// cloud presets the stars with the rating and its count, the notes; a "more" button for presets
// of other users and a chevron. Names and notes are plain text.
Item {
    id: root

    property var preset: null
    property string preview_image_path: ""
    property string name: ""
    property string highlight_text: ""
    property real rating: 3
    property real rating_count: 5
    property string notes: ""
    property string preset_owner_type: PresetOwnerType.SYSTEM
    readonly property bool online: PresetViewRules.is_online(root.preset)
    readonly property bool other_user: root.online && root.preset_owner_type === PresetOwnerType.OTHER
    readonly property alias stars: stars
    readonly property alias more_button: more_button

    signal rate_requested(var preset)
    signal report_requested(var widget, var preset)
    signal preset_selected(var preset)

    implicitHeight: 150

    ButtonBoxLayout {
        id: body
        objectName: "body"
        anchors.fill: parent
        onRelease: root.preset_selected(root.preset)

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 15

            RoundedImage {
                id: preview
                objectName: "preview"
                width: Math.min(root.width * 0.3, 150)
                height: Math.max(0, root.height - 30)
                anchors.verticalCenter: parent.verticalCenter
                radius: 10
                placeholder_color: PresetViewRules.brightened(Theme.default_items_bg_color, 15)
                source: PresetViewRules.image_source(root.preview_image_path, root.online)
            }
            ColumnLayout {
                anchors.left: preview.right
                anchors.leftMargin: 15
                anchors.right: parent.right
                anchors.rightMargin: 15 + chevron.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                FittedFieldLabel {
                    objectName: "name_label"
                    Layout.fillWidth: true
                    text: root.name
                    font.pixelSize: 16
                    minimum_font_size: 16
                    color: Theme.default_foreground_color
                }
                Rectangle {
                    objectName: "highlight"
                    visible: root.highlight_text !== ""
                    Layout.preferredWidth: highlight_label.implicitWidth + 8
                    Layout.preferredHeight: highlight_label.implicitHeight + 4
                    Layout.maximumWidth: parent.width
                    radius: 3
                    color: "#A1A1A1"
                    Text {
                        id: highlight_label
                        objectName: "highlight_label"
                        anchors.centerIn: parent
                        text: PresetViewRules.to_rich_text(root.highlight_text)
                        textFormat: Text.RichText
                        font.pixelSize: 14
                        color: "#151515"
                    }
                }
                RowLayout {
                    visible: root.online
                    spacing: 0
                    PulseButtonStarRatingWidget {
                        id: stars
                        objectName: "stars"
                        font_size: 17
                        rating: root.rating
                        enabled: root.online
                        touch_behavior: root.other_user ? "process" : "ignore"
                        onRelease: root.rate_requested(root.preset)
                    }
                    Label {
                        objectName: "rating_label"
                        text: PresetViewRules.rating_text(root.rating, root.rating_count)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.secondary_foreground_color
                    }
                }
                FittedFieldLabel {
                    objectName: "notes_label"
                    Layout.fillWidth: true
                    text: root.notes
                    font.pixelSize: 13
                    minimum_font_size: 13
                    color: Theme.secondary_foreground_color
                }
            }
        }
    }
    PulseButton {
        id: more_button
        objectName: "more_button"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 5
        width: 30
        height: 30
        visible: root.other_user
        enabled: root.other_user
        text: Icons.mdi("dots-vertical")
        font_size: 20
        onRelease: root.report_requested(more_button, root.preset)
    }
    Text {
        id: chevron
        objectName: "chevron"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 35
        height: 35
        text: Icons.mdi("chevron-right")
        textFormat: Text.PlainText
        font.family: Fonts.mdi_family
        font.pixelSize: 28
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.default_items_icon_color
    }
}
