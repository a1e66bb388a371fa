import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The bitmap gauge's "Settings" tab: the picture's preview with "Select", the picked file's name
// and the settings panel.
BitmapCustomizationLogic {
    id: root

    readonly property alias panel: panel
    readonly property alias preview: preview
    readonly property alias select_button: select_button

    preview_size: Qt.size(preview.width, preview.height)

    function select_image() {
        FileChooser.open_file_browser("Select Image", false, root.import_folder(),
                                      [["image", "*.png", "*.jpg", "*.jpeg"]],
                                      function(paths) { root.image_selected(paths) })
    }

    onPanel_readyChanged: if (root.panel_ready) panel.json_data = root.panel_json

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { width: 15 }

        Column {
            id: column
            width: scroller.width
            topPadding: 25
            bottomPadding: 25

            Item {
                width: parent.width
                height: 160
                Image {
                    id: preview
                    objectName: "bitmap_preview"
                    width: 250
                    height: 150
                    anchors.centerIn: parent
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                    source: root.preview_source
                }
                Button {
                    id: select_button
                    objectName: "select_button"
                    text: "Select"
                    anchors.right: preview.right
                    anchors.bottom: preview.bottom
                    background: Rectangle { radius: 0; color: Theme.primary_color }
                    onClicked: root.select_image()
                }
            }
            Text {
                objectName: "bitmap_image_name"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width * 0.8
                height: 25
                topPadding: 10
                text: root.bitmap_image_name
                textFormat: Text.PlainText
                color: Theme.text_color
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
            }
            SettingsPanel {
                id: panel
                objectName: "settings_panel"
                width: parent.width
                height: Math.max(60, rows_column.implicitHeight)
                config: root.config
                onSetting_changed: (section, key, value) => root.setting_changed(section, key, value)
            }
        }
    }
}
