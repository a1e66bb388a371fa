import QtQuick
import QtQuick.Controls
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The login step: e-mail and password, "Login" and "Register", and a status line. Next is
// off until a login succeeds; then it pulses, and the step moves on by itself 2.0 s later
// when it is still the one shown.
InfoView {
    id: root
    objectName: "BrimlaLoginSetupView"

    // The wizard's sign-in (it outlives the step, so a late answer is still stored).
    property SetupLoginController login_controller: null
    property bool shown: false
    readonly property bool desktop: Qt.platform.os !== "android" && Qt.platform.os !== "ios"

    pulse_on_enter: false
    next_enabled: false

    function on_enter() {
        root.shown = true
        if (root.desktop)
            email.forceActiveFocus()
        root.next_button.pulsing = false
        root.next_enabled = false
    }
    function on_leave() {
        root.shown = false
        root.next_button.pulsing = false
    }
    function login() {
        status.text = ""
        if (root.login_controller)
            root.login_controller.submit(email.text, password.text)
    }
    // Enter in the password field also logs in.
    function on_return_key() {
        if (password.activeFocus)
            root.login()
    }
    function register() {
        if (Qt.platform.os === "ios")
            Toasts.toast("Go to " + BrimlaApp.web_host + " to sign up")
        else
            Qt.openUrlExternally(BrimlaApp.web_uri + "/users/sign_up")
    }

    Connections {
        target: root.login_controller
        function onSucceeded() {
            status.text = "Login Success"
            status.color = ColorScheme.get_light_primary_text()
            root.next_enabled = true
            root.next_button.pulsing = true
            advance_later.restart()
        }
        function onFailed() {
            status.text = "Login Failed"
            status.color = ColorScheme.get_error()
            password.forceActiveFocus()
        }
    }
    ClockTimer {
        id: advance_later
        interval: 2.0
        onTriggered: {
            if (root.shown)
                root.select_next()
        }
    }

    Column {
        objectName: "setup_login_form"
        x: 5
        y: Math.max((root.height - height) / 2, root.info_bottom - 100 + 5)
        width: Math.min(350, root.width - 10)
        height: 340
        spacing: 5

        Item { width: 1; height: 100 }
        TextField {
            id: email
            objectName: "setup_email"
            width: parent.width
            height: 45
            placeholderText: "email"
            inputMethodHints: Qt.ImhEmailCharacters | Qt.ImhNoAutoUppercase
            activeFocusOnTab: true
            selectByMouse: true
            KeyNavigation.tab: password
        }
        TextField {
            id: password
            objectName: "setup_password"
            width: parent.width
            height: 45
            placeholderText: "password"
            echoMode: TextInput.Password
            activeFocusOnTab: true
            selectByMouse: true
            KeyNavigation.tab: email
        }
        Item {
            width: parent.width
            height: 50
            LabelIconButton {
                objectName: "setup_login"
                anchors.left: parent.left
                width: 120
                height: 50
                title: "Login"
                icon: root.next_icon
                title_font_size: height / 2
                icon_size: height / 2
                enabled: !root.login_controller || !root.login_controller.busy
                opacity: enabled ? 1.0 : 0.5
                onRelease: root.login()
            }
            LabelIconButton {
                objectName: "setup_register"
                anchors.right: parent.right
                width: 180
                height: 50
                title: "Register"
                icon: root.next_icon
                title_font_size: height / 2
                icon_size: height / 2
                onRelease: root.register()
            }
        }
        FieldLabel {
            id: status
            objectName: "setup_login_status"
            width: parent.width
            height: 30
            font.pixelSize: height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
