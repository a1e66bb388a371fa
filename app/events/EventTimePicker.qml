import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The time picker of the event editor: a modal card with three wheels (hour 1..12, minute,
// AM/PM) under the chosen time. `set_time` moves it to a time; OK fires `save(picker, hour,
// minute)` (hour 0..23), CANCEL and Escape `cancel()`; neither closes it: its owner does.
Popup {
    id: root

    // The chosen time, hour 0..23.
    readonly property int hour: (root.hour12 % 12) + (root.pm ? 12 : 0)
    readonly property int minute: minutes.currentIndex
    readonly property int hour12: hours.currentIndex + 1
    readonly property bool pm: meridiem.currentIndex === 1
    readonly property alias hours_tumbler: hours
    readonly property alias minutes_tumbler: minutes
    readonly property alias meridiem_tumbler: meridiem

    signal save(var picker, int hour, int minute)
    signal cancel()

    function set_time(hour, minute) {
        const h = ((hour % 24) + 24) % 24
        hours.currentIndex = ((h + 11) % 12)
        minutes.currentIndex = Math.max(0, Math.min(59, minute))
        meridiem.currentIndex = h >= 12 ? 1 : 0
    }
    function dismiss() { root.close() }

    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 328
    height: 360
    padding: 0

    onAboutToShow: esc.active = true
    onAboutToHide: esc.active = false

    EscKeyHandler {
        id: esc
        item: root.parent
        onEsc_pressed: root.cancel()
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle {
        color: Theme.bg_normal
        radius: 4
    }

    component Wheel: Tumbler {
        id: wheel
        property bool two_digits: false
        property var labels: null
        visibleItemCount: 3
        Layout.fillHeight: true
        Layout.preferredWidth: 70
        delegate: Component {
            Text {
                required property var modelData
                required property int index
                text: wheel.labels ? wheel.labels[index]
                                   : (wheel.two_digits ? String(modelData).padStart(2, "0") : String(modelData))
                textFormat: Text.PlainText
                color: Theme.text_color
                font.family: Fonts.text_family
                font.pixelSize: 26
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 80
            color: Theme.primary_color
            radius: 4
            Text {
                objectName: "time_label"
                anchors.centerIn: parent
                text: EventTimes.time_text(root.hour, root.minute)
                textFormat: Text.PlainText
                color: "white"
                font.family: Fonts.text_family
                font.pixelSize: 36
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 10
            spacing: 10
            Item { Layout.fillWidth: true }
            Wheel { id: hours; objectName: "hours"; model: 12; labels: ["1","2","3","4","5","6","7","8","9","10","11","12"] }
            Wheel { id: minutes; objectName: "minutes"; model: 60; two_digits: true }
            Wheel { id: meridiem; objectName: "meridiem"; model: 2; wrap: false; labels: ["AM", "PM"] }
            Item { Layout.fillWidth: true }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancel_button"
                text: "CANCEL"
                flat: true
                onClicked: root.cancel()
            }
            Button {
                objectName: "ok_button"
                text: "OK"
                flat: true
                onClicked: root.save(root, root.hour, root.minute)
            }
        }
    }
}
