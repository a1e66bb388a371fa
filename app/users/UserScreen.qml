import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// Another user's page (the USER tab): the profile picture, avatar and name with the follow
// button, and the pages "about" (description and the users they follow), "events" and
// "tracks". Picking a user on the about page shows that user here. The tab is titled
// "Profile" until the first user record arrives, then by the user's name.
Item {
    id: root
    objectName: "user_screen"

    property var settings: null
    property var brimla_connection: null
    property var track_manager: null
    property var main_screen_reference: null
    // The home screen: it keeps the users the signed-in user follows.
    property var user_home_screen: null
    // The user to show; set by the main frame, or by picking a user on the about page.
    property var user_uri: null
    property var user: null
    property var friendship_uri: null
    property string avatar_url: ""
    property string profile_image_url: ""
    property string username: ""
    property bool is_friend: false
    // The screen shows the signed-in user (nothing sets it).
    property bool is_home_screen: false
    property var events_uri: null
    property string current_page: "about"
    property string _title: "Profile"
    property var _confirm_dialog: null

    readonly property alias controller: controller
    readonly property alias request_attr_ev: poll
    readonly property alias info_sm: info_sm
    readonly property alias about_screen: about_screen
    readonly property alias events_screen: events_screen
    readonly property alias tracks_screen: tracks_screen
    readonly property alias follow_button: follow_button

    signal event_selected(string uri)
    signal venue_selected(string uri)
    signal user_selected(string uri)

    // The tab's label follows the shown user's name.
    function _follow_tab_title() {
        if (root.parent && root.parent.title !== undefined)
            root.parent.title = Qt.binding(function() { return root._title })
    }
    onParentChanged: root._follow_tab_title()
    Component.onCompleted: root._follow_tab_title()

    function on_enter() {
        poll.start()
        events_screen.request_attr_ev.start()
    }

    function _show_page(name) { root.current_page = name }
    function _on_about() { root._show_page("about") }
    function _on_events() { root._show_page("events") }
    function _on_tracks() { root._show_page("tracks") }

    function _read_profile() { controller.read_profile() }

    onUser_uriChanged: {
        root._show_page("about")
        controller.user_uri = root.user_uri ? String(root.user_uri) : ""
        root._read_profile()
    }
    onBrimla_connectionChanged: {
        controller.brimla_connection = root.brimla_connection
        root._read_profile()
    }
    onTrack_managerChanged: {
        tracks_screen.track_manager = root.track_manager
        events_screen.track_manager = root.track_manager
    }

    function _on_new_user() {
        const user = controller.user
        if (!user)
            return
        root.user = user
        root.avatar_url = user.avatar_url ? String(user.avatar_url) : ""
        root.profile_image_url = user.profile_image_url ? String(user.profile_image_url) : ""
        root.username = user.username ? String(user.username) : ""
        if (!root.is_home_screen)
            root._title = root.username
        about_screen.user_description = user.description ? String(user.description) : ""
        about_screen.friendships_uri = user.friendships_uri ? String(user.friendships_uri) : null
        root.events_uri = user.events_uri ? String(user.events_uri) : null
        events_screen.events_uri = root.events_uri
        tracks_screen.brimla_connection = root.brimla_connection
        tracks_screen.user = user
        about_screen.user = user
        root._refresh_follow_state()
    }

    // The home screen's list of followed users answers; until it holds the user (its list may
    // still be loading), the record's own friendship address, as the service gave it, does.
    function _refresh_follow_state() {
        if (root.is_home_screen || !root.user)
            return
        let answer = null
        const home = root.user_home_screen
        if (home && typeof home.check_user_is_friend === "function")
            answer = home.check_user_is_friend(root.user.user_id)
        if (!answer && controller.record_friendship_uri.length > 0)
            answer = controller.record_friendship_uri
        root.friendship_uri = answer ? String(answer) : null
        root.is_friend = !!answer
    }

    function _on_user_selected(uri) {
        const own = root.main_screen_reference && typeof root.main_screen_reference.is_own_account === "function"
                  && root.main_screen_reference.is_own_account(uri)
        if (root.is_home_screen && !own)
            root.user_selected(uri)
        else
            root.user_uri = uri
    }
    function _on_event_selected(uri) { root.event_selected(uri) }

    function _toggle_friendship() {
        if (controller.busy || !controller.user_current)
            return
        if (root.is_friend) {
            const uri = root.friendship_uri
            // The name is the user's own text: escaped, never markup.
            root._confirm_dialog = Dialogs.confirm_popup("Confirm", "Unfollow " + Markup.escape(root.username) + "?",
                                                         function(answer) {
                if (root._confirm_dialog)
                    root._confirm_dialog.dismiss()
                root._confirm_dialog = null
                if (answer)
                    controller.unfollow(uri)
            })
            if (root._confirm_dialog)
                root._confirm_dialog.objectName = "unfollow_dialog"
        } else {
            controller.follow()
        }
    }

    UserScreenController {
        id: controller
        onUserChanged: root._on_new_user()
        onFollowed: function(user, location) {
            const home = root.user_home_screen
            if (home && typeof home.add_user_to_friendship_list === "function")
                home.add_user_to_friendship_list(user)
            Toasts.toast("Followed")
            root._refresh_follow_state()
        }
        onUnfollowed: function(user) {
            const home = root.user_home_screen
            if (home && typeof home.remove_user_from_friendship_list === "function")
                home.remove_user_from_friendship_list(user)
            Toasts.toast("Unfollowed")
            root._refresh_follow_state()
        }
        onFriendship_failed: function(following, message) {
            Toasts.toast((following ? "Error following user - " : "Error unfollowing user - ") + message)
        }
    }

    // Takes the connection and the track store from the main frame once it holds both.
    ClockTimer {
        id: poll
        interval: 0.5
        repeat: true
        onTriggered: {
            const frame = root.main_screen_reference
            if (!frame || !frame.brimla_connection || !frame.track_manager)
                return
            if (!root.brimla_connection || !root.track_manager) {
                root.brimla_connection = frame.brimla_connection
                root.track_manager = frame.track_manager
            } else {
                poll.stop()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header and the body share the height 0.4 : 0.65.
        Item {
            id: header
            objectName: "user_header"
            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.4 / 1.05
            clip: true

            Item {
                id: header_box
                objectName: "user_header_box"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(header.width, 1.777 * header.height)
                height: header.height

                Image {
                    objectName: "profile_image"
                    anchors.fill: parent
                    source: root.profile_image_url
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                }
                Rectangle {
                    objectName: "name_band"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 70
                    color: Qt.rgba(0.1, 0.1, 0.1, 0.6)
                    Label {
                        objectName: "username_label"
                        x: 0
                        width: parent.width / 2
                        height: parent.height
                        padding: 10
                        text: root.username
                        textFormat: Text.PlainText
                        font.pixelSize: 25
                        // Never cut: a long name is drawn smaller.
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 10
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Rectangle {
                    id: avatar_box
                    objectName: "avatar_box"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.bottom: parent.bottom
                    width: 100
                    height: 100
                    color: "black"
                    Image {
                        objectName: "avatar_image"
                        anchors.centerIn: parent
                        width: 90
                        height: 90
                        source: root.avatar_url
                        asynchronous: true
                        fillMode: Image.PreserveAspectFit
                    }
                    Rectangle {
                        id: follow_button
                        objectName: "follow_button"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: avatar_box.width * 0.3
                        height: avatar_box.height * 0.3
                        radius: width / 2
                        // No second request while one runs.
                        enabled: !controller.busy && controller.user_current
                        color: root.is_home_screen ? "transparent"
                             : root.is_friend ? ColorScheme.get_dark_background() : ColorScheme.get_dark_accent()
                        // The glyph's colour follows the follow state (a plain glyph: IconButton's
                        // fading would take its colour over).
                        Text {
                            objectName: "follow_glyph"
                            anchors.centerIn: parent
                            text: root.is_home_screen ? "" : Icons.fa("user-plus")
                            textFormat: Text.PlainText
                            color: root.is_friend ? ColorScheme.get_happy() : ColorScheme.get_accent()
                            opacity: follow_button.enabled ? 1 : 0.4
                            font.family: Fonts.fa_family
                            font.pixelSize: Math.max(1, follow_button.height * 0.6)
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root._toggle_friendship()
                        }
                    }
                }
            }
        }

        Item {
            objectName: "user_body"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "user_page_buttons"
                    Layout.fillWidth: true
                    Layout.fillHeight: false
                    Layout.preferredHeight: 70
                    Layout.maximumHeight: 70
                    Layout.margins: 10
                    spacing: 5
                    UserScreenIconButton {
                        objectName: "about_button"
                        text: Icons.fa("users")
                        active: root.current_page === "about"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        onPress: root._on_about()
                    }
                    UserScreenIconButton {
                        objectName: "events_button"
                        text: Icons.fa("list-ul")
                        active: root.current_page === "events"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        onPress: root._on_events()
                    }
                    UserScreenIconButton {
                        objectName: "tracks_button"
                        text: Icons.fa("flag-checkered")
                        active: root.current_page === "tracks"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        onPress: root._on_tracks()
                    }
                }

                StackLayout {
                    id: info_sm
                    objectName: "info_sm"
                    readonly property var pages: ["about", "events", "tracks"]
                    currentIndex: info_sm.pages.indexOf(root.current_page)
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    UserAboutScreen {
                        id: about_screen
                        brimla_connection: root.brimla_connection
                        onUser_selected: (uri) => root._on_user_selected(uri)
                    }
                    EventListView {
                        id: events_screen
                        objectName: "user_events_list"
                        widget_parent_ref: root
                        is_user_events: false
                        onEvent_selected: (uri) => root._on_event_selected(uri)
                        onUser_selected: (uri) => root._on_user_selected(uri)
                        onVenue_selected: (uri) => root.venue_selected(uri)
                    }
                    TracksListView {
                        id: tracks_screen
                        objectName: "user_tracks_list"
                        is_user_account: false
                        onTrack_selected: (uri) => root.venue_selected(uri)
                    }
                }
            }
        }
    }
}
