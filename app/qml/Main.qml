import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.App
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
    color: app.default_background_color

    Material.theme: Material.Dark
    Material.primary: Material.BlueGrey
    Material.accent: Material.Red

    MainFrame {
        id: mainFrame
        objectName: "main_frame"
        anchors.fill: parent
        frame: window.frame
        bar_color: window.app.default_background_color
    }

    NoticeToast {
        id: notice
        objectName: "notice"
    }

    Component {
        id: loginDialogComponent
        LoginDialog {
            objectName: "login_dialog"
            web_uri: window.app.web_uri
            web_host: window.app.web_host
            onClosed: destroy()
        }
    }

    // The frame asks for credentials: a new dialog each time.
    function show_login_dialog() {
        const dialog = loginDialogComponent.createObject(window.contentItem)
        dialog.login.connect(function(token, token_type, created) {
            window.frame.login_succeeded(token, token_type, created)
        })
        dialog.cancel.connect(function() { window.frame.login_cancelled() })
        dialog.notice.connect(function(text) { notice.show(text) })
        dialog.show_login()
    }

    Connections {
        target: window.frame
        function onToast(text) { notice.show(text) }
        function onLogin_dialog_requested() { window.show_login_dialog() }
    }
}
