import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views

// The editor of one preset: the preview with CHANGE (the image chooser) beside or above the
// name, the notes and the private switch. Side by side when wider than 400, else stacked.
PresetEditorLogic {
    id: root

    readonly property bool horizontal: root.width > 400
    readonly property alias name_field: name_field
    readonly property alias notes_field: notes_field
    readonly property alias private_switch: private_switch
    readonly property alias change_button: change_button
    readonly property alias preview: preview

    function choose_image() {
        FileChooser.open_file_browser("Select Preview Image", false, root.start_folder(),
                                      [["image", "*.png", "*.jpg", "*.jpeg"]],
                                      function(paths) { root.image_selected(paths) })
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 10
        columnSpacing: 15
        rowSpacing: 15
        flow: root.horizontal ? GridLayout.LeftToRight : GridLayout.TopToBottom
        columns: root.horizontal ? 2 : 1
        rows: root.horizontal ? 1 : 2

        Rectangle {
            objectName: "preview_area"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            radius: 10
            color: DialogSizing.brighten(Theme.default_background_color, 45)

            Image {
                id: preview
                objectName: "preview"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: root.preview_image.length > 0 ? root.preview_image : root.preview_image_url
            }
            Button {
                id: change_button
                objectName: "change_button"
                anchors.centerIn: parent
                highlighted: true
                contentItem: Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.mdi("folder-open")
                        font.family: Fonts.mdi_family
                        font.pixelSize: 18
                        color: Theme.text_color
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "CHANGE"
                        font.pixelSize: 14
                        color: Theme.text_color
                    }
                }
                background: Rectangle {
                    implicitHeight: 36
                    radius: 0
                    color: change_button.down ? Theme.primary_dark : Theme.primary_color
                }
                onClicked: root.choose_image()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            spacing: 5

            TextField {
                id: name_field
                objectName: "name_field"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                placeholderText: "Preset Name"
                maximumLength: 50
                selectByMouse: true
                text: root.name
                onTextChanged: root.name = name_field.text
            }
            Label {
                objectName: "name_error"
                Layout.fillWidth: true
                visible: root.name.length === 0
                text: "Preset Name is required"
                font.pixelSize: 12
                color: Theme.accent_color
            }
            TextArea {
                id: notes_field
                objectName: "notes_field"
                Layout.fillWidth: true
                Layout.fillHeight: true
                placeholderText: "Notes"
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                text: root.notes
                onTextChanged: {
                    if (notes_field.text.length > 1024)
                        notes_field.remove(1024, notes_field.text.length)
                    root.notes = notes_field.text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                Label {
                    Layout.fillWidth: true
                    text: "Private"
                    font.pixelSize: 16
                    color: Theme.text_color
                }
                BetterSwitch {
                    id: private_switch
                    objectName: "private_switch"
                    checked: root.private_
                    onCheckedChanged: root.private_ = private_switch.checked
                }
            }
        }
    }
}
