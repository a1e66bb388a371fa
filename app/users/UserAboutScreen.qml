import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.App
import Brimla.Uix

// The "about" page of the user screen: the user's description (at most three lines) and the
// users they follow. A user picked in the list is fired again as `user_selected`.
Item {
    id: root
    objectName: "about_screen"

    // The BrimlaUser shown, or null; a new one shows the users it follows.
    property var user: null
    property string user_description: ""
    property var brimla_connection: null
    property var friendships_uri: null
    readonly property alias following_list: following_list

    signal user_selected(string uri)

    onUserChanged: {
        if (root.user)
            root.friendships_uri = root.user.friendships_uri ? String(root.user.friendships_uri) : null
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 0

        // Plain text: the description is the user's own words, never markup.
        Label {
            objectName: "description_label"
            text: root.user_description
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            font.pixelSize: 16
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 80
            Layout.maximumHeight: 80
        }
        HSeparator {
            objectName: "following_separator"
            text: "Following"
            font_size: 14
            Layout.fillHeight: false
            Layout.preferredHeight: 20
            Layout.maximumHeight: 20
        }
        UserListView {
            id: following_list
            objectName: "following_list"
            brimla_connection: root.brimla_connection
            friendships_uri: root.friendships_uri
            Layout.fillWidth: true
            Layout.fillHeight: true
            onUser_selected: (uri) => root.user_selected(uri)
        }
    }
}
