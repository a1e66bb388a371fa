import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Gauge

// The tabbed content of the "Customize Gauge" and "Add Gauge" dialogs: a 40 dp tab bar over
// the current tab. Tabs change only through the bar or the editor, never by swiping.
GaugeEditorLogic {
    id: root

    tab_area: pages

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: bar
            objectName: "editor_tab_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            padding: 10
            topPadding: 0
            bottomPadding: 0
            currentIndex: root.current_index
            onCurrentIndexChanged: root.current_index = currentIndex

            Repeater {
                model: root.tab_titles
                TabButton {
                    required property string modelData
                    text: modelData
                    height: 40
                    width: implicitWidth
                    font.family: Fonts.text_family
                    font.weight: Fonts.weight("regular")
                    contentItem: Label {
                        text: parent.text
                        font: parent.font
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: parent.checked ? Theme.text_color : Theme.secondary_foreground_color
                    }
                }
            }
        }

        Item {
            id: pages
            objectName: "editor_pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
