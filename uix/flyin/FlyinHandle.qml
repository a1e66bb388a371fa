import QtQuick

// The handle strip of the fly-in panel: presses like a button.
Item {
    id: root

    default property alias content: holder.data
    signal press()
    signal release()

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        anchors.fill: parent
        onPressed: root.press()
        onClicked: root.release()
    }
}
