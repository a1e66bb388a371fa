import QtQuick
import QtQuick.Controls

// A one-line field of the sign-in form. Once the user has been in it (typed, or
// reached it by pointer or Tab), leaving it empty marks it in error with its message
// below it; focus the dialog gives it by itself does not count. The e-mail field shows
// its length against 100 characters and marks a longer text without cutting it; the
// password field shows no count.
TextField {
    id: root

    property string error_text: ""
    property bool in_error: false
    // The message shown while in error: error_text, or the one of the last check.
    property string shown_error: error_text
    property bool show_length: false
    readonly property int max_text_length: 100
    readonly property bool too_long: text.length > max_text_length
    property bool _touched: false

    // Marks the field with the message, or clears the mark for an empty one; true when clear.
    function check(message) {
        root.in_error = message.length > 0
        root.shown_error = root.in_error ? message : root.error_text
        return !root.in_error
    }

    selectByMouse: true
    activeFocusOnTab: true
    bottomPadding: 22

    onTextEdited: root._touched = true
    onPressed: root._touched = true
    onActiveFocusChanged: {
        if (activeFocus) {
            if (focusReason === Qt.MouseFocusReason || focusReason === Qt.TabFocusReason
                    || focusReason === Qt.BacktabFocusReason)
                root._touched = true
        } else if (root._touched) {
            root.check(text.length === 0 ? root.error_text : "")
        }
    }

    Label {
        objectName: root.objectName + "_error"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.leftPadding
        text: root.shown_error
        textFormat: Text.PlainText
        visible: root.in_error
        color: "#e57373"
        font.pixelSize: 12
    }
    Label {
        objectName: root.objectName + "_length"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: root.rightPadding
        text: root.text.length + "/" + root.max_text_length
        visible: root.show_length && (root.activeFocus || root.too_long)
        color: root.too_long ? "#e57373" : "#9e9e9e"
        font.pixelSize: 12
    }
}
