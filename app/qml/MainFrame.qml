import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.App
import Brimla.Theme

// The tab strip of the main frame: home, "Events", "Tracks" and the page tabs
// the frame adds when they are first needed. The frame decides which tab shows.
Item {
    id: root

    required property AppMainFrame frame

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: root.frame.app_padding[0]
        anchors.topMargin: root.frame.app_padding[1]
        anchors.rightMargin: root.frame.app_padding[2]
        anchors.bottomMargin: root.frame.app_padding[3]
        spacing: 0

        TabBar {
            id: bar
            objectName: "tab_bar"
            Layout.fillWidth: true
            currentIndex: root.frame.current_index
            background: Rectangle { color: ColorScheme.get_dark_background() }

            Repeater {
                model: root.frame.tabs
                delegate: TabButton {
                    required property int index
                    required property var model
                    objectName: "tab_" + model.name
                    width: root.width / root.frame._screens_count
                    text: model.text.length > 0 ? model.text : Icons.mdi(model.icon)
                    font.family: model.text.length > 0 ? Fonts.text_family : Fonts.mdi_family
                    font.pixelSize: model.text.length > 0 ? 14 : 24
                    onClicked: root.frame.on_tab_switch(index)
                }
            }
        }

        StackLayout {
            id: pages
            objectName: "tab_pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.frame.current_index

            Repeater {
                model: root.frame.tabs
                delegate: Loader {
                    required property var model
                    objectName: "page_" + model.name
                    sourceComponent: model.name === "DASHBOARD" ? dashboardContainer : emptyTab
                }
            }
        }
    }

    // The frame's choice wins over a tap that moved the bar on its own.
    Connections {
        target: root.frame
        function onCurrent_index_changed() { bar.currentIndex = root.frame.current_index }
    }

    Component { id: emptyTab; Item {} }
    Component {
        id: dashboardContainer
        DashboardScreenContainer { frame: root.frame }
    }
}
