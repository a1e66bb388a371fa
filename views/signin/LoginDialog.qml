import QtQuick
import QtQuick.Controls
import Brimla.Uix
import QtQuick.Layouts
import Brimla.Views

// The sign-in dialog: e-mail and password, with CANCEL, REGISTER and LOGIN.
// Escape closes it as CANCEL does: `cancel` fires, so the caller asks again.
Dialog {
    id: root

    // A successful sign-in; the dialog then closes.
    signal login(string token, string token_type, string created)
    // CANCEL or Escape closed the dialog.
    signal cancel()

    // The service's public web address and its host name.
    property string web_uri: ""
    property string web_host: ""

    readonly property string orientation: parent && parent.width > parent.height ? "horizontal" : "vertical"
    readonly property bool busy: controller.busy

    function show_login() {
        open()
        Qt.callLater(function() { username.forceActiveFocus() })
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

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 10
    topPadding: 10
    // The requested size, fitted into the window less 10 at each border.
    width: Math.min(orientation === "horizontal" ? 500 : 400, parent ? parent.width - 20 : 500)
    height: Math.min(orientation === "horizontal" ? 250 : 400, parent ? parent.height - 20 : 400)
    x: parent ? (parent.width - width) / 2 : 0
    // Its top edge at 98 % of the window's height, counted from the bottom.
    y: parent ? Math.max(10, Math.min(parent.height * 0.02, parent.height - height - 10)) : 0

    onRejected: root.cancel()

    LoginController {
        id: controller
        onSucceeded: function(token, token_type, created) {
            root.login(token, token_type, created)
            root.close()
        }
        onFailed: function(kind) {
            status.text = "Login Failed " + kind
            username.forceActiveFocus()
        }
    }

    contentItem: GridLayout {
        objectName: "login_content"
        flow: root.orientation === "horizontal" ? GridLayout.LeftToRight : GridLayout.TopToBottom
        columnSpacing: 15
        rowSpacing: 15

        Image {
            objectName: "login_logo"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            source: "brimla_logo_400px.png"
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        ColumnLayout {
            objectName: "login_form"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignVCenter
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

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "cancel_button"
            text: "CANCEL"
            flat: true
            onClicked: root.reject()
        }
        Button {
            objectName: "register_button"
            text: "REGISTER"
            flat: true
            onClicked: root.register_account()
        }
        Button {
            objectName: "login_button"
            text: "LOGIN"
            flat: true
            enabled: !controller.busy
            onClicked: root.sign_in()
        }
    }
}
