import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.App

// The signed-in user's own space, the first tab of the main frame: the profile header with
// the gear menu (edit profile, log out, application information) over the feed, and a bottom
// navigation between HOME, FOLLOWING, MY EVENTS, MY TRACKS and MY DEVICES, whose lists are
// built the first time each is opened and dropped at logout. It reads the user's profile and
// account, the feed's previews and the followed users (HomeScreenController), and answers the
// user page whether a user is followed. Selections of the feed and the lists are fired again
// as its own; only the main frame navigates.
Item {
    id: root
    objectName: "home_screen"

    property int max_preview_items: 5
    // Bound to the main frame's.
    property var brimla_connection: null
    property var user_uri: null
    property var settings: null
    property var track_manager: null
    property var main_screen_reference: null

    readonly property var user: controller.user === undefined ? null : controller.user
    readonly property var account: controller.account === undefined ? null : controller.account
    readonly property var friendships_uri: controller.friendships_uri.length > 0 ? controller.friendships_uri : null
    readonly property var events_uri: controller.events_uri.length > 0 ? controller.events_uri : null
    readonly property var venues_uri: controller.venues_uri.length > 0 ? controller.venues_uri : null
    readonly property var events_list: controller.events_list === undefined ? null : controller.events_list
    readonly property var tracks_list: controller.tracks_list === undefined ? null : controller.tracks_list
    readonly property var friendship_list: controller.friendship_list
    readonly property string username: controller.username
    readonly property string avatar_url: controller.avatar_url
    readonly property string profile_image_url: controller.profile_image_url
    property var preferred_region: null

    readonly property alias controller: controller
    readonly property alias feed: feed
    readonly property alias header: header
    // "feed", "FOLLOWING", "MY EVENTS", "MY TRACKS" or "MY DEVICES".
    property string current_section: "feed"
    readonly property var sections: [["feed", "HOME", "home"], ["FOLLOWING", "FOLLOWING", "account-group"],
                                     ["MY EVENTS", "MY EVENTS", "format-list-bulleted"],
                                     ["MY TRACKS", "MY TRACKS", "flag-checkered"],
                                     ["MY DEVICES", "MY DEVICES", "router-wireless"]]
    // Section name to its list, once built.
    property var _lists: ({})
    property var profile_dialog: null
    property var info_dialog: null
    property var options_menu: null

    signal event_selected(string uri)
    signal eventdevice_selected(string uri)
    signal venue_selected(string uri)
    signal user_selected(string uri)
    signal view_events(string type)
    signal view_tracks()
    signal logout()

    onSettingsChanged: root.preferred_region = root.settings ? feed.home_feed_list_view.controller.preferred_region_of(root.settings) : null
    onUser_uriChanged: root.current_section = "feed"

    // ---------------------------------------------------------------- what the user page asks

    function read_user_profile() { controller.read_user_profile() }
    function check_user_is_friend(user_id) { return controller.check_user_is_friend(user_id) }
    function add_user_to_friendship_list(user) { controller.add_user_to_friendship_list(user) }
    function remove_user_from_friendship_list(user) { controller.remove_user_from_friendship_list(user) }

    // ---------------------------------------------------------------- sections

    function list_of(name) { return root._lists[name] || null }

    function open_section(name) {
        const known = root.sections.some(function(s) { return s[0] === name })
        if (!known)
            return
        if (name !== "feed") {
            let list = root._lists[name]
            if (!list) {
                list = root._build_list(name)
                if (list) {
                    const lists = root._lists
                    lists[name] = list
                    root._lists = lists
                }
            }
            // Every entry asks the list to take what it still lacks.
            if (list && list.request_attr_ev)
                list.request_attr_ev.start()
        }
        root.current_section = name
    }

    function _build_list(name) {
        const holder = holders.itemAt(root.sections.findIndex(function(s) { return s[0] === name }) - 1)
        let component = null
        if (name === "FOLLOWING") {
            component = following_component
        } else if (name === "MY EVENTS") {
            component = my_events_component
        } else if (name === "MY TRACKS") {
            component = my_tracks_component
        } else if (name === "MY DEVICES") {
            component = my_devices_component
        }
        if (!component || component.status !== Component.Ready) {
            console.warn("HomeScreen: the " + name + " list cannot be built: " + (component ? component.errorString() : ""))
            return null
        }
        const list = component.createObject(holder)
        if (!list)
            return null
        list.anchors.fill = holder
        for (const event of ["event_selected", "venue_selected", "user_selected", "eventdevice_selected"]) {
            if (list[event] && typeof list[event].connect === "function")
                list[event].connect(root[event])
        }
        if (list.track_selected && typeof list.track_selected.connect === "function")
            list.track_selected.connect(root.venue_selected)
        return list
    }

    Component {
        id: following_component
        UserListView {
            objectName: "home_following_list"
            parent_screen: root
        }
    }
    Component {
        id: my_events_component
        EventListView {
            objectName: "my_event_list"
            widget_parent_ref: root
            is_user_events: true
            // The feed previews the user's events.
            onLoaded: feed.event_list = event_list
        }
    }
    Component {
        id: my_tracks_component
        TracksListView {
            objectName: "my_tracks_list"
            parent_screen: root
            is_user_account: true
            // The feed previews the user's tracks.
            onLoaded: feed.venue_list = venue_list
        }
    }
    Component {
        id: my_devices_component
        UserDeviceListView {
            objectName: "my_devices_list"
            parent_screen: root
            settings: root.settings
        }
    }

    // The feed's "More" rows.
    function _more_events() {
        if (root.events_list && root.events_list.length > 0)
            root.open_section("MY EVENTS")
        else
            root.view_events("recent")
    }
    function _more_tracks() {
        if (root.tracks_list && root.tracks_list.length > 0)
            root.open_section("MY TRACKS")
        else
            root.view_tracks()
    }

    // ---------------------------------------------------------------- logout

    // Everything of the signed-in user goes, and the lists are dropped so that the next sign-in
    // builds fresh ones. The connection and user address are the frame's, bound here: they
    // become nothing when the frame logs out.
    function clear_user_data() {
        controller.clear_user_data()
        feed.event_list = null
        feed.venue_list = null
        root.preferred_region = null
        const lists = root._lists
        root._lists = ({})
        for (const name in lists)
            lists[name].destroy()
    }
    function log_out() {
        root.clear_user_data()
        root.logout()
    }

    HomeScreenController {
        id: controller
        brimla_connection: root.brimla_connection
        user_uri: root.user_uri ? String(root.user_uri) : ""
        track_manager: root.track_manager
        max_preview_items: root.max_preview_items
        onEvents_list_changed: feed.event_list = controller.events_list === undefined ? null : controller.events_list
        onTracks_list_changed: feed.venue_list = controller.tracks_list === undefined ? null : controller.tracks_list
        onUser_changed: if (root.profile_dialog && root.user) root.profile_dialog.content.user = root.user
        onFriendships_edited: {
            const following = root._lists["FOLLOWING"]
            if (following)
                following.reload()
        }
    }
    // The frame's re-read while the home tab is shown.
    Connections {
        target: root.main_screen_reference
        ignoreUnknownSignals: true
        function onRead_user_profile() { controller.read_user_profile() }
    }

    // ---------------------------------------------------------------- header collapse

    readonly property real collapsed_header_height: 90
    readonly property real expanded_header_height: Math.max(root.collapsed_header_height, root.height / 3)
    property real header_height: root.expanded_header_height
    property bool _header_collapsed: false
    property bool _touch_down: false

    function _follow_feed() {
        if (root._touch_down)
            return
        root._header_collapsed = feed.home_feed_list_view.is_scrolling
        header_animation.value = root.header_height
        header_animation.animate_to(root._header_collapsed ? root.collapsed_header_height : root.expanded_header_height,
                                    0.35, "in_out_cubic")
    }
    onExpanded_header_heightChanged: {
        if (!header_animation.running && !root._header_collapsed && !root._touch_down)
            root.header_height = root.expanded_header_height
    }
    EasedAnimation {
        id: header_animation
        onValueChanged: root.header_height = header_animation.value
    }
    Connections {
        target: feed.home_feed_list_view
        function onIs_scrollingChanged() { root._follow_feed() }
    }
    // A finger on the screen holds the header; at touch up it follows the feed again.
    PointHandler {
        id: touch
        onActiveChanged: {
            root._touch_down = touch.active
            if (touch.active)
                header_animation.stop()
            else
                root._follow_feed()
        }
    }

    // ---------------------------------------------------------------- the options menu

    function open_options_menu() {
        if (!controller.brimla_connection)
            return
        if (!root.profile_dialog)
            editor_build.start()
        if (!root.options_menu) {
            root.options_menu = menu_component.createObject(root)
            root.options_menu.items = [
                { "viewclass": menu_row, "height": 50, "icon": "account-edit", "label_text": "Edit profile",
                  "on_release": function() { root._menu_choice("Edit profile") } },
                { "viewclass": menu_row, "height": 50, "icon": "logout", "label_text": "Log out",
                  "on_release": function() { root._menu_choice("Log out") } },
                { "viewclass": menu_row, "height": 50, "icon": "information-outline", "label_text": "App information",
                  "on_release": function() { root._menu_choice("App information") } }
            ]
        }
        root.options_menu.open()
    }

    function _menu_choice(text) {
        if (text === "Edit profile") {
            if (root.profile_dialog) {
                const editor = root.profile_dialog.content
                editor.settings = root.settings
                editor.user = root.user
                editor.user_uri = root.user_uri
                editor.brimla_connection = controller.brimla_connection
                editor.reset_popup_data()
                editor.popup_state = "open"
                root.profile_dialog.open()
            }
        } else if (text === "Log out") {
            root.log_out()
        } else if (text === "App information") {
            if (!root.info_dialog)
                root.info_dialog = info_component.createObject(root)
            root.info_dialog.open()
        }
        if (root.options_menu)
            root.options_menu.dismiss()
    }

    // The profile editor's dialog is built once, half a second after the menu first opens.
    ClockTimer {
        id: editor_build
        interval: 0.5
        onTriggered: {
            if (!root.profile_dialog)
                root.profile_dialog = profile_dialog_component.createObject(root)
        }
    }
    Component {
        id: profile_dialog_component
        ResponsiveDialog {
            id: dialog
            objectName: "profile_dialog"
            parent: Overlay.overlay
            title: "Edit public profile"
            requested_width: 500
            requested_height: 600
            content: UserProfileEditor {
                objectName: "profile_editor"
                // (the editor has a controller of its own: name the home screen's)
                onUser_updated: root.read_user_profile()
            }
            Component.onCompleted: {
                dialog.buttons = [["CANCEL", function() { dialog.content.update_user_data(dialog, false) }],
                                  ["OK", function() { dialog.content.update_user_data(dialog, true) }]]
            }
        }
    }
    Component {
        id: menu_component
        FixedMDDropdownMenu {
            objectName: "home_options_menu"
            caller: header.gear_button
            width_mult: 3.5
        }
    }
    // A menu row: the icon and its text, 25 dp in from either side.
    Component {
        id: menu_row
        Item {
            id: row
            property string icon: ""
            property string label_text: ""
            signal release()
            objectName: "menu_row_" + row.label_text.replace(" ", "_")
            HorizontalIconButton {
                anchors.fill: parent
                anchors.leftMargin: 25
                anchors.rightMargin: 25
                icon: row.icon
                label_text: row.label_text
                onRelease: row.release()
            }
        }
    }
    Component {
        id: info_component
        ResponsiveDialog {
            id: dialog
            objectName: "app_info_dialog"
            parent: Overlay.overlay
            requested_width: 300
            requested_height: 400
            content: BrimlaAppInfo {
                copy_log: function() { return root.controller.copy_app_log() }
            }
            Component.onCompleted: dialog.buttons = [["CLOSE", function() { dialog.dismiss() }]]
        }
    }

    // ---------------------------------------------------------------- layout

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            objectName: "home_sections"
            currentIndex: root.sections.findIndex(function(s) { return s[0] === root.current_section })
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "home_feed_page"
                spacing: 5
                HomeHeader {
                    id: header
                    objectName: "home_header"
                    username: root.username
                    avatar_url: root.avatar_url
                    profile_image_url: root.profile_image_url
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                    Layout.preferredWidth: Math.min(root.width, 350)
                    Layout.preferredHeight: root.header_height
                    onGear_pressed: root.open_options_menu()
                }
                UserHomeFeed {
                    id: feed
                    objectName: "user_home_feed"
                    brimla_connection: controller.brimla_connection
                    track_manager: root.track_manager
                    user: root.user
                    max_preview_items: root.max_preview_items
                    preferred_region: root.preferred_region
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onEvent_selected: (uri) => root.event_selected(uri)
                    onEventdevice_selected: (uri) => root.eventdevice_selected(uri)
                    onVenue_selected: (uri) => root.venue_selected(uri)
                    onUser_selected: (uri) => root.user_selected(uri)
                    onMore_events: root._more_events()
                    onMore_tracks: root._more_tracks()
                    onMore_live: root.view_events("live")
                }
            }
            // The holders of the four lists (index 1 to 4), in section order.
            Repeater {
                id: holders
                model: 4
                delegate: Item {
                    required property int index
                    objectName: "home_section_" + (index + 1)
                }
            }
        }

        HomeNavigation {
            objectName: "home_navigation"
            sections: root.sections
            current: root.current_section
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            onSection_chosen: (name) => root.open_section(name)
        }
    }
}
