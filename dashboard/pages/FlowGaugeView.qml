import QtQuick
import QtQuick.Controls.Material
import Brimla.Uix
import Brimla.Dashboard
import Brimla.Theme

// The grouped layout: rows of gauges in a vertical scroll view, "Add gauge group" under them.
// The rows are placed in `column` by FlowGaugeViewBase.
FlowGaugeViewBase {
    id: page

    view_container: column
    scroll_view: scroll
    add_box: addBox

    ZoomScrollView {
        id: scroll
        objectName: "flow_scroll"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            color: Theme.primary_dark
            width: scroll.width
            height: Math.max(page.content_height, scroll.height)

            // Behind the rows, not behind the add button.
            Rectangle {
                color: "black"
                x: 0; y: 0
                width: parent.width
                height: Math.max(0, page.content_height - (58 + 50))
            }
            Item {
                id: column
                objectName: "view_container"
                anchors.fill: parent

                Item {
                    id: addBox
                    objectName: "add_box"
                    width: addButton.implicitWidth
                    height: addButton.implicitHeight
                    z: -1
                    RoundButton {
                        id: addButton
                        objectName: "add_gauge_group"
                        anchors.fill: parent
                        radius: 8
                        highlighted: true
                        enabled: !page.locked
                        opacity: page.locked ? 0 : 1
                        leftPadding: 16; rightPadding: 16
                        contentItem: Row {
                            spacing: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Icons.mdi("plus")
                                color: "white"
                                font.family: Fonts.mdi_family
                                font.pixelSize: 22
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Add gauge group"
                                textFormat: Text.PlainText
                                color: "white"
                                font.family: Fonts.text_family
                                font.weight: Fonts.weight("regular")
                                font.pixelSize: 18
                            }
                        }
                        onClicked: page.add_gauge_group()
                    }
                }
            }
        }
    }

    // The bar on the left, in the margin the column leaves it while the rows overflow; dragging
    // it scrolls the rows.
    ScrollBar {
        id: bar
        objectName: "flow_scroll_bar"
        x: 0
        y: 0
        width: 15
        height: scroll.height
        orientation: Qt.Vertical
        visible: scroll.contentHeight > scroll.height
        policy: ScrollBar.AlwaysOn
        size: scroll.visibleArea.heightRatio
        position: scroll.visibleArea.yPosition
        onPositionChanged: {
            if (pressed)
                scroll.contentY = position * scroll.contentHeight
        }
    }
}
