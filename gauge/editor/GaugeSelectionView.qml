import QtQuick
import QtQuick.Controls
import Brimla.Gauge

// The "Gauge Type" tab: the gauge types as rows of check boxes, at most one ticked.
GaugeSelectionLogic {
    id: root

    ListView {
        id: list
        objectName: "gauge_type_list"
        anchors.fill: parent
        anchors.topMargin: 15
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        ScrollBar.vertical: ScrollBar { width: 15 }
        delegate: SelectableGaugeLabel {
            required property var modelData
            width: ListView.view.width
            index: modelData.index
            name: modelData.name
            selected: modelData.selected
            gauge_selected_callback: function(i) { root.gauge_selected(i) }
        }
    }
}
