import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The home tab's bottom navigation: one item per section, icon over label, on the theme's
// dark background; the current section's item in the accent colour.
Rectangle {
    id: root

    // [section name, label, icon] per item, in order.
    property var sections: []
    property string current: ""

    signal section_chosen(string name)

    color: Theme.bg_dark
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: root.sections
            delegate: ClickAnchorLayout {
                id: item
                required property var modelData
                readonly property bool active: root.current === item.modelData[0]
                objectName: "section_" + item.modelData[1].replace(" ", "_")
                Layout.fillWidth: true
                Layout.fillHeight: true
                onRelease: root.section_chosen(item.modelData[0])

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.verticalCenter
                    anchors.bottomMargin: -4
                    text: Icons.mdi(item.modelData[2])
                    textFormat: Text.PlainText
                    color: item.active ? Theme.accent_color : Theme.icon_color
                    font.family: Fonts.mdi_family
                    font.pixelSize: 24
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.verticalCenter
                    anchors.topMargin: 6
                    width: parent.width - 4
                    horizontalAlignment: Text.AlignHCenter
                    text: item.modelData[1]
                    textFormat: Text.PlainText
                    color: item.active ? Theme.accent_color : Theme.text_color
                    font.family: Fonts.text_family
                    font.pixelSize: 12
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                }
            }
        }
    }
}
