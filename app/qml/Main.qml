import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.App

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

    Connections {
        target: window.frame
        function onToast(text) { notice.show(text) }
    }
}
