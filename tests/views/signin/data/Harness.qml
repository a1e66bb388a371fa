import QtQuick
import QtQuick.Controls
import Brimla.Views

ApplicationWindow {
    id: win
    visible: true
    property alias dialog: d
    function upgrade(message) {
        SignInViews.show_brimla_upgrade_dialog(message, win.contentItem, "https://web.example", "web.example")
    }
    LoginDialog {
        id: d
        visible: false
        web_uri: "https://web.example"
        web_host: "web.example"
    }
}
