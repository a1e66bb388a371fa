import QtQuick
import QtQuick.Controls

// The one row of the report menu: "Report preset" in red.
ItemDelegate {
    id: root

    signal press()
    signal release()

    implicitHeight: 45
    leftPadding: 16
    contentItem: Label {
        text: root.text
        textFormat: Text.PlainText
        color: "#F44336"
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    onPressed: root.press()
    onClicked: root.release()
}
