import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The form of the "Edit public profile" dialog: avatar and profile pictures picked from files
// (shrunk and sent as base64 JPEG), user name, name, description, the permalink after the
// public profile address, and the links, each checked as it is typed. One update sends it all.
//
// Host protocol: set `settings`, `user`, `user_uri`, `brimla_connection`; call
// `reset_popup_data()`, set `popup_state` to "open" and open the dialog; its answer goes to
// `update_user_data(dialog, answer)`. `user_updated` asks the host to read the profile again.
Flickable {
    id: root

    readonly property string blank_avatar_image: "file://" + BrimlaApp.base_dir + "/resource/images/blank_avatar_image.jpg"
    readonly property string blank_profile_image: "file://" + BrimlaApp.base_dir + "/resource/images/blank_profile_image.jpg"
    readonly property string profile_prefix: BrimlaApp.web_uri + "/u/"

    property var user: null
    property var user_uri: null
    property var brimla_connection: null
    property var settings: null
    property string popup_state: "closed"
    property string username: ""
    property string name: ""
    property string description: ""
    property string permalink: ""
    property var links: []
    property string avatar_image_url: root.blank_avatar_image
    property string profile_image_url: root.blank_profile_image
    property string avatar_name: " "
    property string profile_image_name: " "
    property var avatar_image_encoded: null
    property var profile_image_encoded: null
    property int _links_count: 0
    property bool _user_loaded: false
    readonly property alias links_container: links_container
    readonly property alias picker: picker
    readonly property alias controller: controller
    readonly property alias username_field: username_field
    readonly property alias permalink_field: permalink_field

    signal user_updated()

    function _text(record, field) {
        const value = record ? record[field] : null
        return value === null || value === undefined ? "" : String(value)
    }
    function _copy_from_user() {
        const user = root.user
        const avatar = root._text(user, "avatar_url")
        const profile = root._text(user, "profile_image_url")
        root.avatar_image_url = avatar.length > 0 ? avatar : root.blank_avatar_image
        root.profile_image_url = profile.length > 0 ? profile : root.blank_profile_image
        root.username = root._text(user, "username")
        root.name = root._text(user, "name")
        root.description = root._text(user, "description")
        root.permalink = root._text(user, "permalink")
        root._show_permalink()
        const links = user && user.links ? Array.from(user.links) : []
        root.links = links.length > 0 ? links : [""]
    }
    // The permalink field shows the public profile address followed by the permalink. It is
    // filled here, not bound: the field puts its prefix in front of whatever text it is given.
    function _show_permalink() {
        if (!permalink_field.prefix_applied)
            return
        const shown = root.profile_prefix + root.permalink
        if (permalink_field.text !== shown)
            permalink_field.text = shown
    }
    onUserChanged: {
        if (!root.user || (root.popup_state === "open" && root._user_loaded))
            return
        root._user_loaded = true
        root._copy_from_user()
        root._reset_links_container()
    }
    function reset_popup_data() {
        if (!root.user)
            return
        root._copy_from_user()
        root.avatar_name = ""
        root.profile_image_name = ""
        root.avatar_image_encoded = null
        root.profile_image_encoded = null
        root._reset_links_container()
    }
    function update_user_data(dialog, answer) {
        root._editor_dialog = dialog
        if (answer) {
            controller.save(String(root.user_uri || ""), root.username, root.name, root.avatar_name,
                            root.avatar_image_encoded === null ? "" : String(root.avatar_image_encoded),
                            root.profile_image_name,
                            root.profile_image_encoded === null ? "" : String(root.profile_image_encoded),
                            root.description, root.permalink, root.links.length > 0 ? root.links : [""])
            return
        }
        root.user_updated()
        root.popup_state = "closed"
        if (dialog)
            dialog.dismiss()
    }
    property var _editor_dialog: null

    // ---------------------------------------------------------------- links

    function _link_fields() {
        const fields = []
        for (let i = 0; i < links_container.children.length; ++i) {
            const child = links_container.children[i]
            if (child && child.link_input !== undefined)
                fields.push(child)
        }
        return fields
    }
    function _reset_links_container() {
        for (const field of root._link_fields())
            field.destroy()
        root._links_count = 0
        for (const link of root.links)
            root._add_link(link, true)
    }
    function _add_link(link, refilling) {
        let shown = link
        if (link === undefined || link === null) {
            const links = Array.from(root.links)
            links.push("http://")
            root.links = links
            shown = "http://"
        } else if (link === "") {
            shown = "http://"
        }
        const field = link_component.createObject(links_container, {
            "text": shown, "index": root._links_count,
            "save_link_cb": root._save_link, "remove_text_field_cb": root._remove_link })
        root._links_count += 1
        return field
    }
    function _save_link(index, link, field) {
        const error = controller.link_error(link, root._links_count === 1)
        field.error_text = error
        if (error.length > 0)
            return
        const links = Array.from(root.links)
        links[index] = link
        root.links = links
    }
    function _remove_link(index, field) {
        if (root._links_count <= 1) {
            field.link_input.text = ""
            return
        }
        const links = Array.from(root.links)
        links.splice(field.index, 1)
        root.links = links
        root._links_count -= 1
        field.parent = null
        field.destroy()
        let i = 0
        for (const other of root._link_fields()) {
            if (other !== field)
                other.index = i++
        }
    }

    // ---------------------------------------------------------------- pictures

    function _select_image(kind) {
        FileChooser.open_file_browser("Select Image", false, picker.import_folder(),
                                      [["image", "*.png", "*.jpg", "*.jpeg"]],
                                      function(paths) { root.image_selected(kind, paths) })
    }
    function image_selected(kind, paths) {
        if (kind !== "avatar" && kind !== "profile") {
            console.error("UserProfileEditor: Unsupported image selection type")
            return
        }
        const side = kind === "avatar" ? 500 : 1000
        picker.pick(paths || [], kind, side, side)
    }

    PicturePicker {
        id: picker
        settings: root.settings
        onPicked: function(kind, path, name, encoded) {
            if (kind === "avatar") {
                root.avatar_image_url = "file://" + path
                root.avatar_name = name
                root.avatar_image_encoded = encoded
            } else {
                root.profile_image_url = "file://" + path
                root.profile_image_name = name
                root.profile_image_encoded = encoded
            }
        }
    }
    ProfileEditorController {
        id: controller
        brimla_connection: root.brimla_connection
        onSaved: {
            root.user_updated()
            if (root._editor_dialog)
                root._editor_dialog.dismiss()
        }
    }
    Component {
        id: link_component
        LinkField {
            objectName: "link_field"
            width: links_container.width
        }
    }

    contentWidth: width
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { width: 10 }

    component PictureBlock: Item {
        id: block
        property string title: ""
        property string source: ""
        property string file_name: ""
        property real picture_width: 150
        property string kind: ""
        signal select_requested()
        Layout.fillWidth: true
        Text {
            id: block_title
            anchors.horizontalCenter: parent.horizontalCenter
            text: block.title
            font.family: Fonts.text_family
            font.bold: true
            font.pixelSize: 16
            color: Theme.text_color
        }
        Image {
            id: picture
            objectName: block.kind + "_picture"
            anchors.horizontalCenter: parent.horizontalCenter
            y: block_title.height + 8
            width: block.picture_width
            height: 150
            source: block.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize: Qt.size(block.picture_width * 2, 300)
        }
        SelectButton {
            objectName: block.kind + "_select_button"
            anchors.right: picture.right
            anchors.bottom: picture.bottom
            onClicked: block.select_requested()
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: picture.bottom
            anchors.topMargin: 10
            width: block.width * 0.8
            text: block.file_name
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            color: Theme.text_color
            font.family: Fonts.text_family
        }
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: root.width - 10 - 15
        spacing: 10

        PictureBlock {
            title: "Avatar"
            kind: "avatar"
            source: root.avatar_image_url
            file_name: root.avatar_name
            Layout.preferredHeight: 220
            onSelect_requested: root._select_image("avatar")
        }
        HLineSeparator { Layout.fillWidth: true }
        PictureBlock {
            title: "Profile Image"
            kind: "profile"
            source: root.profile_image_url
            file_name: root.profile_image_name
            picture_width: 300
            Layout.preferredHeight: 250
            onSelect_requested: root._select_image("profile")
        }
        TextField {
            id: username_field
            objectName: "username_field"
            placeholderText: "Username"
            text: root.username
            onTextChanged: root.username = text
            Layout.fillWidth: true
        }
        TextField {
            objectName: "name_field"
            placeholderText: "Name"
            text: root.name
            onTextChanged: root.name = text
            Layout.fillWidth: true
        }
        TextArea {
            objectName: "description_field"
            placeholderText: "Description"
            text: root.description
            wrapMode: TextEdit.Wrap
            onTextChanged: root.description = text
            Layout.fillWidth: true
        }
        PrefixTextInput {
            id: permalink_field
            objectName: "permalink_field"
            placeholderText: "Permalink"
            prefix_text: root.profile_prefix
            onPrefix_appliedChanged: root._show_permalink()
            onTextChanged: {
                if (prefix_applied && text.startsWith(root.profile_prefix))
                    root.permalink = text.substring(root.profile_prefix.length)
            }
            Layout.fillWidth: true
        }
        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 40
            Text {
                text: "Links"
                font.family: Fonts.text_family
                font.bold: true
                font.pixelSize: 16
                color: Theme.text_color
            }
            Column {
                id: links_container
                objectName: "links_container"
                spacing: 8
                Layout.fillWidth: true
            }
            SelectButton {
                objectName: "add_link_button"
                icon_name: "plus"
                label: "Add Link"
                onClicked: root._add_link()
            }
        }
    }
}
