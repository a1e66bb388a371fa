import QtQuick
import QtQuick.Controls
import Brimla.Theme

// A one-line rectangular text field, 32 dp high with a 16 dp font; Tab is not typed.
TextField {
    id: root

    implicitHeight: 32
    font.pixelSize: 16
    color: Theme.text_color
    selectByMouse: true
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    cursorDelegate: Rectangle {
        width: 2
        color: Theme.text_color
        visible: root.cursorVisible
    }
    background: Rectangle {
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: root.activeFocus ? Theme.accent_color : Qt.rgba(0.5, 0.5, 0.5, 1)
    }
    Keys.onTabPressed: event => { event.accepted = false }
}
