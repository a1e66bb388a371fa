import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// Content of progress_popup: a message over a progress bar; the dialog gains its CLOSE
// button once, when the progress first reaches 100.
Item {
    id: root

    property string text: ""
    property real progress: 0
    property var dialog: null
    property var answer_callback: null
    property bool _closable: false

    function update_progress(value) { root.progress = value }

    onProgressChanged: {
        if (root._closable || root.progress < 100 || !root.dialog)
            return
        root._closable = true
        const d = root.dialog
        const cb = root.answer_callback
        d.buttons = [["CLOSE", function() { d.dismiss(); if (cb) cb() }]]
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.topMargin: 15
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width

        Label {
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            text: Markup.to_rich_text(root.text)
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        ProgressBar {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: root.width * 0.8
            Layout.preferredHeight: 25
            from: 0
            to: 100
            value: root.progress
        }
    }
}
