import QtQuick
import QtQuick.Controls
import Brimla.Gauge

// A channel picker of the gauge editor for one channel: the channels the page offers, by
// name, each with a check box; a chosen row's gear opens the Customize Channel popup.
BaseChannelGaugeCustomizationView {
    id: root

    multi_select: false

    ListView {
        id: list
        objectName: "channel_list"
        anchors.fill: parent
        anchors.topMargin: 15
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        ScrollBar.vertical: ScrollBar { width: 15 }
        delegate: SelectableChannelLabel {
            required property var modelData
            width: ListView.view.width
            index: modelData.index
            text: modelData.text
            channel: modelData.channel
            selected: modelData.selected
            onToggled: i => root.toggle_row(i)
            onCustomize: i => root.channel_customize(i)
        }

        // Scrolls so that the chosen row shows (1 is the top).
        function show_position(position) {
            if (list.contentHeight <= list.height)
                return
            list.contentY = (1 - position) * list.contentHeight - list.originY
            list.returnToBounds()
        }
    }

    onRowsChanged: Qt.callLater(() => list.show_position(root.scroll_position))
}
