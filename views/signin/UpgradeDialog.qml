import QtQuick
import Brimla.Uix

// The invitation to the paid tier: UPGRADE opens the pricing page (and stays
// open), MAYBE LATER closes.
ResponsiveDialog {
    id: root

    property string message: ""
    property string web_uri: ""
    property string web_host: ""
    // Made by show_brimla_upgrade_dialog: open at once, and gone once closed.
    property bool open_once: false

    onDismissed: {
        if (root.open_once)
            root.destroy()
    }

    function upgrade() {
        if (Qt.platform.os === "ios")
            Toasts.toast("Visit " + root.web_host + " to upgrade your account")
        else
            Qt.openUrlExternally(root.web_uri + "/pricing")
    }

    title: "Getting serious about racing?"
    requested_width: 500
    requested_height: 420
    content: BrimlaUpgradeView {
        objectName: "upgrade_view"
        message: root.message
    }
    Component.onCompleted: {
        root.buttons = [["UPGRADE", function() { root.upgrade() }],
                        ["MAYBE LATER", function() { root.dismiss() }]]
        root.buttons[0].objectName = "upgrade_button"
        root.buttons[1].objectName = "maybe_later_button"
        if (root.open_once)
            root.open()
    }
}
