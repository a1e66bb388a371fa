import QtQuick
import QtQuick.Controls
import Brimla.App
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The application window: the main frame, the sign-in dialog and the notices.
ApplicationWindow {
    id: window

    required property BrimlaApp app
    readonly property AppMainFrame frame: app.main_frame

    width: app.first_window_size.width
    height: app.first_window_size.height
    visible: true
    title: "Brimla"
    color: Theme.default_background_color

    MainFrame {
        id: mainFrame
        objectName: "main_frame"
        anchors.fill: parent
        frame: window.frame
    }

    // The window's one toast: it shows every notice asked of Toasts.
    Toast {
        objectName: "toast"
        global: true
    }

    Component {
        id: loginDialogComponent
        LoginDialog {
            visible: false
        }
    }

    // The frame asks for credentials: a new dialog each time.
    function show_login_dialog() {
        const content = loginDialogComponent.createObject(window.contentItem, {
            "web_uri": window.app.web_uri, "web_host": window.app.web_host
        })
        content.login.connect(function(token, token_type, created) {
            window.frame.login_succeeded(token, token_type, created)
        })
        content.cancel.connect(function() { window.frame.login_cancelled() })
        content.show_login()
        content.dialog.dismissed.connect(function() {
            content.dialog.destroy()
            content.destroy()
        })
    }

    Connections {
        target: window.frame
        function onToast(text) { Toasts.toast(text) }
        function onLogin_dialog_requested() { window.show_login_dialog() }
    }
}
