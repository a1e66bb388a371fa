import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The 60 dp row of one user: avatar, name and chevron; a tap selects the user.
Item {
    id: root

    property var parent_manager: null
    property string avatar_url: ""
    property string user_name: ""
    property var user_uri: null

    implicitHeight: 60

    ButtonBoxLayout {
        id: front
        objectName: "primary_display_layer"
        anchors.fill: parent
        spacing: 5
        onRelease: RowEvents.fire(root.parent_manager, "user_selected", root.user_uri)

        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
        PulseButtonAsyncImage {
            objectName: "avatar"
            source: root.avatar_url
            touch_behavior: "ignore"
            Layout.preferredWidth: root.height - 12
            Layout.preferredHeight: root.height - 12
        }
        Text {
            objectName: "name_label"
            text: root.user_name
            textFormat: Text.PlainText
            font.family: Fonts.text_family
            font.pixelSize: 16
            color: "#d4d4d4"
            leftPadding: 10
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        RowChevron { objectName: "chevron" }
        Item { Layout.preferredWidth: 5; Layout.fillHeight: true }
    }
}
