import QtQuick
import QtQuick.Controls
import Brimla.App
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The application window: the main frame, the sign-in dialog and the notices.
ApplicationWindow {
    id: window

    readonly property AppMainFrame frame: BrimlaApp.main_frame
    // The sign-in content while a dialog is open, else null.
    property LoginDialog login_dialog: null

    width: BrimlaApp.first_window_size.width
    height: BrimlaApp.first_window_size.height
    visible: true
    title: "Brimla"
    color: Theme.default_background_color

    // First: the graphics context is made on a worker while the rest of the window is built.
    EarlyGraphicsContext {}

    // The main frame: built by the application before the window (while the graphics driver
    // is still being set up) and given here, else built here.
    property MainFrame frame_view: null
    Item {
        id: frameSlot
        anchors.fill: parent
        Component.onCompleted: {
            const view = window.frame_view ? window.frame_view
                                           : mainFrameComponent.createObject(window, { "frame": window.frame })
            view.parent = frameSlot
            view.anchors.fill = frameSlot
        }
    }
    Component {
        id: mainFrameComponent
        MainFrame {
            objectName: "main_frame"
        }
    }

    // The window's one toast: it shows every notice asked of Toasts. It is made when the first
    // notice comes, so that a toast nobody sees is not built before the first frame.
    Loader {
        id: toastLoader
        active: false
        sourceComponent: Toast {
            objectName: "toast"
            global: true
        }
    }
    Connections {
        target: Toasts
        enabled: !toastLoader.active
        function onToast_requested(text, duration) {
            toastLoader.active = true
            toastLoader.item.show(text, duration)
        }
    }

    Component {
        id: loginDialogComponent
        LoginDialog {
            visible: false
        }
    }

    // The frame asks for credentials: a new dialog each time, freed when it closes.
    function show_login_dialog() {
        if (window.login_dialog)
            return
        const content = loginDialogComponent.createObject(window.contentItem, {
            "web_uri": BrimlaApp.web_uri, "web_host": BrimlaApp.web_host
        })
        content.login.connect(function(token, token_type, created) {
            window.frame.login_succeeded(token, token_type, created)
        })
        content.cancel.connect(function() { window.frame.login_cancelled() })
        window.login_dialog = content
        content.show_login()
        content.dialog.dismissed.connect(function() {
            if (window.login_dialog === content)
                window.login_dialog = null
            content.dialog.destroy()
            content.destroy()
        })
    }

    // The first-run wizard over the frame while it runs; the frame's login check follows it.
    property SetupView setup_view: null
    Component {
        id: setupComponent
        SetupView {}
    }
    function show_setup() {
        if (window.setup_view)
            return
        const view = setupComponent.createObject(window.contentItem, {
            "frame": window.frame, "settings": BrimlaApp.settings,
            "brimla_connection": window.frame.brimla_connection
        })
        view.anchors.fill = window.contentItem
        view.setup_complete.connect(function() {
            if (window.setup_view === view)
                window.setup_view = null
            view.destroy()
            window.frame.on_setup_complete()
        })
        window.setup_view = view
        view.init_view()
    }

    Connections {
        target: window.frame
        function onToast(text) { Toasts.toast(text) }
        function onSetup_requested() { window.show_setup() }
        function onLogin_dialog_requested() { window.show_login_dialog() }
        // The key store answered late with a stored sign-in: the dialog is not needed.
        function onLogin_dialog_withdrawn() {
            if (window.login_dialog)
                window.login_dialog.withdraw()
        }
    }
}
