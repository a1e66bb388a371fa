import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The invitation to the paid tier: UPGRADE opens the pricing page (and stays
// open), MAYBE LATER closes.
Dialog {
    id: root

    property string message: ""
    property string web_uri: ""
    property string web_host: ""

    function upgrade() {
        if (Qt.platform.os === "ios")
            Toasts.toast("Visit " + root.web_host + " to upgrade your account")
        else
            Qt.openUrlExternally(root.web_uri + "/pricing")
    }

    parent: Overlay.overlay
    title: "Getting serious about racing?"
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(500, parent ? parent.width - 20 : 500)
    height: Math.min(420, parent ? parent.height - 20 : 420)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    contentItem: BrimlaUpgradeView {
        objectName: "upgrade_view"
        message: root.message
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "upgrade_button"
            text: "UPGRADE"
            flat: true
            onClicked: root.upgrade()
        }
        Button {
            objectName: "maybe_later_button"
            text: "MAYBE LATER"
            flat: true
            onClicked: root.close()
        }
    }
}
