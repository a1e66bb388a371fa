import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The kit's one-line text row of a menu or list.
ItemDelegate {
    id: root

    signal press()
    signal release()

    implicitHeight: 48
    leftPadding: 16
    contentItem: Label {
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    onPressed: root.press()
    onClicked: root.release()
}
