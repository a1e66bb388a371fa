import QtQuick
import Brimla.Dashboard
import Brimla.Theme

// The free-form layout: the add-gauge note (while the page has no frame) under the frame
// container, in whose coordinates the frames live.
FreeformViewBase {
    id: page

    gauge_container: frames

    AddGaugeNote {
        objectName: "empty_page_note"
        anchors.centerIn: parent
        note_color: page.empty_gauges ? ColorScheme.get_dark_primary_text() : "transparent"
        onAdd_gauge: page.press_note()
    }
    Item {
        id: frames
        objectName: "gauge_container"
        anchors.fill: parent
    }
}
