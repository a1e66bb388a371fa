import QtQuick
import Brimla.Theme
import Brimla.Uix

// The dashboard's corner control: the gear that opens the customization menu, and over its
// lower right corner the current page's lock. Both fade out fully a while after brighten().
Item {
    id: root

    property bool locked: false
    readonly property alias preferences_button: preferences_button
    readonly property alias lock_button: lock_button

    signal preferences()
    signal toggle_lock()

    width: 50
    height: 50

    function brighten() {
        preferences_button.brighten()
        lock_button.brighten()
    }

    IconButton {
        id: preferences_button
        objectName: "preferences_button"
        width: 40; height: 40
        faded_alpha: 0
        text: Icons.fa("cog")
        onPress: root.preferences()
    }

    // The lock, over a filled circle in the locked or unlocked colour, both at the button's alpha.
    FadeableWidget {
        id: lock_button
        objectName: "lock_button"

        property bool locked: root.locked
        property color locked_color: "#C0392B"
        property color unlocked_color: "#27AE60"

        width: 25; height: 25
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        faded_alpha: 0
        fade_color: Qt.rgba(1, 1, 1, 0.8)
        onPress: root.toggle_lock()

        Rectangle {
            id: disc
            objectName: "lock_disc"
            anchors.fill: parent
            radius: width / 2
            antialiasing: true
            readonly property color base: lock_button.locked ? lock_button.locked_color : lock_button.unlocked_color
            color: Qt.rgba(base.r, base.g, base.b, lock_button.current_alpha)
        }
        Text {
            anchors.centerIn: parent
            text: lock_button.locked ? Icons.fa("lock") : Icons.fa("lock-open")
            textFormat: Text.PlainText
            font.family: Fonts.fa_family
            font.pixelSize: Math.max(1, lock_button.height / 2)
            color: Qt.rgba(1, 1, 1, lock_button.current_alpha)
        }
    }
}
