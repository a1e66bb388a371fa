import QtQuick
import Brimla.Dashboard
import Brimla.Theme

// The content of one row of the grouped layout: the empty-row note, the gauge box and the
// slide-in buttons at the left edge.
GaugePanelBase {
    id: panel

    gauges: box
    buttons: strip
    note_color: ColorScheme.get_dark_primary_text()

    AddGaugeNote {
        objectName: "empty_row_note"
        anchors.centerIn: parent
        note_color: panel.user_note_color
        onAdd_gauge: panel.press_note()
    }
    GaugeBoxLayout {
        id: box
        objectName: "gauge_box"
        anchors.fill: parent
    }
    GaugePanelButtons {
        id: strip
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
