import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// The sign-in content: the logo beside (or above) the e-mail and password
// fields and the status line. show_login() opens it in a ResponsiveDialog with
// CANCEL, REGISTER and LOGIN. Escape closes it as CANCEL does: `cancel` fires,
// so the caller asks again.
GridLayout {
    id: root

    // A successful sign-in; the dialog then closes.
    signal login(string token, string token_type, string created)
    // CANCEL or Escape closed the dialog.
    signal cancel()

    // The service's public web address and its host name.
    property string web_uri: ""
    property string web_host: ""
    // The dialog it is shown in; nothing until show_login.
    property ResponsiveDialog dialog: null
    readonly property bool is_open: dialog !== null && dialog.opened
    readonly property bool busy: controller.busy
    property bool _signed_in: false

    readonly property Item _window_item: root.Window.window ? root.Window.window.contentItem : null
    readonly property string orientation: _window_item && _window_item.width > _window_item.height
                                          ? "horizontal" : "vertical"

    function show_login() {
        const horizontal = root.orientation === "horizontal"
        root.dialog = dialog_component.createObject(root._window_item ? root._window_item : root.parent, {
            "requested_width": horizontal ? 500 : 400,
            "requested_height": horizontal ? 250 : 400
        })
        root.dialog.dismissed.connect(root._on_dismissed)
        root.dialog.content = root
        root.visible = true
        root.dialog.buttons = [["CANCEL", function() { root.dialog.dismiss() }],
                               ["REGISTER", function() { root.register_account() }],
                               ["LOGIN", function() { root.sign_in() }]]
        for (const button of root.dialog.buttons) {
            button.objectName = button.text.toLowerCase() + "_button"
            if (button.text === "LOGIN")
                button.enabled = Qt.binding(function() { return !controller.busy })
        }
        root.dialog.open()
        Qt.callLater(function() { username.forceActiveFocus() })
    }

    function _on_dismissed() {
        if (!root._signed_in)
            root.cancel()
    }

    function sign_in() {
        if (controller.busy)
            return
        status.text = ""
        controller.submit(username.text, password.text)
    }

    function register_account() {
        if (Qt.platform.os === "ios")
            Toasts.toast("Visit " + root.web_host + " to sign up")
        else
            Qt.openUrlExternally(root.web_uri + "/users/sign_up")
    }

    objectName: "login_content"
    flow: root.orientation === "horizontal" ? GridLayout.LeftToRight : GridLayout.TopToBottom
    columnSpacing: 15
    rowSpacing: 15

    LoginController {
        id: controller
        onSucceeded: function(token, token_type, created) {
            root._signed_in = true
            root.login(token, token_type, created)
            if (root.dialog)
                root.dialog.dismiss()
        }
        onFailed: function(kind) {
            status.text = "Login Failed " + kind
            username.forceActiveFocus()
        }
    }

    Component {
        id: dialog_component
        ResponsiveDialog {
            id: dialog
            title: ""
            // Its top edge at 98 % of the window's height, counted from the bottom.
            anchors.centerIn: undefined
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? Math.max(10, Math.min(parent.height * 0.02, parent.height - height - 10)) : 0
        }
    }

    Image {
        objectName: "login_logo"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 1
        Layout.leftMargin: 10
        source: "brimla_logo_400px.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    ColumnLayout {
        objectName: "login_form"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignVCenter
        Layout.rightMargin: 10
        spacing: 15

        LoginField {
            id: username
            objectName: "username"
            Layout.fillWidth: true
            placeholderText: "email"
            error_text: "Email is required"
        }
        LoginField {
            id: password
            objectName: "password"
            Layout.fillWidth: true
            placeholderText: "password"
            error_text: "Password is required"
            echoMode: TextInput.Password
            onAccepted: root.sign_in()
        }
        Label {
            id: status
            objectName: "status"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ""
        }
    }
}
