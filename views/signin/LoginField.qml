import QtQuick
import QtQuick.Controls

// A one-line field of the sign-in form: marked in error when left empty, with
// its message below it; shows its length against 100 characters without cutting.
TextField {
    id: root

    property string error_text: ""
    property bool in_error: false
    readonly property int max_text_length: 100

    selectByMouse: true
    bottomPadding: 22

    onActiveFocusChanged: {
        if (!activeFocus)
            in_error = text.length === 0
    }

    Label {
        objectName: root.objectName + "_error"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.leftPadding
        text: root.error_text
        visible: root.in_error
        color: "#e57373"
        font.pixelSize: 12
    }
    Label {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: root.rightPadding
        text: root.text.length + "/" + root.max_text_length
        visible: root.activeFocus || root.text.length > root.max_text_length
        color: root.text.length > root.max_text_length ? "#e57373" : "#9e9e9e"
        font.pixelSize: 12
    }
}
