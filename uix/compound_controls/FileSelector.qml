import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// A file row: a button (folder icon and `text`) whose release calls button_release_cb(row), and
// the name of the chosen file ("No file imported" while `file_path` is empty). Setting
// `file_path` is reported even when the path is the same again.
RowLayout {
    id: root

    property string text: ""
    // var, so that setting the same path again is reported too
    property var file_path: ""
    property var button_release_cb: function(row) {}
    readonly property string shown_name: FileChooserRules.last_component(root.file_path ? String(root.file_path) : "")

    implicitHeight: 40
    spacing: 10

    Button {
        id: button
        objectName: "button"
        Layout.fillHeight: true
        // filled, with square corners
        background: Rectangle {
            implicitHeight: 36
            color: button.down ? Theme.primary_dark : Theme.primary_color
        }
        contentItem: Row {
            spacing: 8
            Label {
                text: Icons.mdi("folder-open")
                font.family: Fonts.mdi_family
                font.pixelSize: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: root.text
                textFormat: Text.PlainText
                font: button.font
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: {
            const callback = root.button_release_cb
            if (typeof callback === "function")
                callback(root)
        }
    }
    Label {
        objectName: "file_label"
        text: root.shown_name === "" ? "No file imported" : root.shown_name
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
