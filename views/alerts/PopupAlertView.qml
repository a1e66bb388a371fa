import QtQuick
import Brimla.Views

// The dashboard's alert bar, horizontally centred in its parent; its height is its own (0 at
// rest). Set `settings` before the first alert.
PopupAlertViewBase {
    id: root

    objectName: "popup_alert_view"
    clip: true
    x: parent ? (parent.width - width) / 2 : 0
    screen_component: Component {
        AlertScreen {}
    }
}
