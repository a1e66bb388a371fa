import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The details of a preset: for cloud presets the author (read from the service) with a "more"
// button for presets of other users, the preview, the stars with the rating and its count, the
// highlight and the notes. Names and notes are plain text.
Item {
    id: root

    property var brimla: null
    property var preset: null
    property string user_avatar_url: ""
    property string username: ""
    property string preview_image_path: ""
    property real rating: 0
    property real rating_count: 0
    property string highlight_text: ""
    property string notes: ""
    property string preset_owner_type: PresetOwnerType.SYSTEM
    readonly property bool online: PresetViewRules.is_online(root.preset)
    readonly property bool other_user: root.online && root.preset_owner_type === PresetOwnerType.OTHER
    readonly property alias author_row: author_row
    readonly property alias stars: stars
    readonly property alias more_button: more_button
    readonly property alias actions: actions
    property var _snackbar: null

    signal rate_requested(var preset)
    signal report_requested(var widget, var preset)

    implicitWidth: 480
    implicitHeight: 520

    function _fetch_author() {
        if (PresetViewRules.is_online(root.preset))
            actions.fetch_author(String(root.preset.user_uri))
    }
    onPresetChanged: root._fetch_author()
    // A facade that arrives after the preset (or a new sign-in) reads the author still missing.
    onBrimlaChanged: {
        if (root.username === "")
            root._fetch_author()
    }

    PresetActions {
        id: actions
        brimla: root.brimla
        onAuthor_loaded: (username, avatar_url) => {
            root.username = username
            root.user_avatar_url = avatar_url
        }
        onAuthor_failed: {
            if (!root._snackbar) {
                root._snackbar = snackbar_component.createObject(root)
                root._snackbar.retry.connect(root._fetch_author)
            }
            root._snackbar.show()
        }
    }
    Component {
        id: snackbar_component
        FailedConnectionSnackbar {}
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 15

        RowLayout {
            id: author_row
            objectName: "author_row"
            Layout.fillWidth: true
            Layout.preferredHeight: root.online ? 40 : 0
            visible: root.online
            enabled: root.online
            spacing: 15

            RoundedImage {
                objectName: "avatar"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 5
                fill: true
                source: PresetViewRules.image_source(root.user_avatar_url, true)
            }
            FittedFieldLabel {
                objectName: "username_label"
                Layout.fillWidth: true
                text: root.username !== "" ? root.username : "..."
                font.pixelSize: 15
                minimum_font_size: 15
            }
            PulseButton {
                id: more_button
                objectName: "more_button"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 40
                visible: root.other_user
                enabled: root.other_user
                text: Icons.mdi("dots-vertical")
                font_size: 20
                color: "#dedede"
                horizontal_alignment: Text.AlignRight
                onRelease: root.report_requested(more_button, root.preset)
            }
        }
        RoundedImage {
            objectName: "preview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 10
            placeholder_color: PresetViewRules.brightened(Theme.default_background_color, 45)
            source: PresetViewRules.image_source(root.preview_image_path, root.online)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            PulseButtonStarRatingWidget {
                id: stars
                objectName: "stars"
                visible: root.online
                enabled: root.online
                font_size: 20
                rating: root.rating
                touch_behavior: root.other_user ? "process" : "ignore"
                onRelease: root.rate_requested(root.preset)
            }
            Label {
                objectName: "rating_label"
                visible: root.online
                leftPadding: 6
                text: PresetViewRules.rating_text(root.rating, root.rating_count)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#b3b3b3"
            }
            Item { Layout.preferredWidth: root.online ? 10 : 0 }
            Rectangle {
                objectName: "highlight"
                visible: root.highlight_text !== ""
                Layout.preferredWidth: highlight_label.implicitWidth + 8
                Layout.preferredHeight: highlight_label.implicitHeight + 4
                radius: 3
                color: "#A1A1A1"
                Text {
                    id: highlight_label
                    objectName: "highlight_label"
                    anchors.centerIn: parent
                    text: PresetViewRules.to_rich_text(root.highlight_text)
                    textFormat: Text.RichText
                    font.pixelSize: 15
                    color: "#151515"
                }
            }
            Item { Layout.fillWidth: true }
        }
        Flickable {
            id: notes_view
            objectName: "notes_view"
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            clip: true
            contentWidth: width
            contentHeight: notes_label.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            readonly property bool overflowing: notes_label.implicitHeight > height
            ScrollBar.vertical: ScrollBar { width: 6; policy: notes_view.overflowing ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

            Label {
                id: notes_label
                objectName: "notes_label"
                width: notes_view.width
                rightPadding: notes_view.overflowing ? 10 : 0
                text: root.notes
                textFormat: Text.PlainText
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignJustify
            }
        }
    }
}
