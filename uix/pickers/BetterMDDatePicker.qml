import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The date picker: a modal card with the chosen date in its header, arrows for the month, the
// year, and the month's days under the weekday names. `set_date` moves an existing picker to
// another date. OK fires `save(picker, date)`, CANCEL and Escape `cancel()`; neither closes the
// picker: its owner does.
Popup {
    id: root

    // The chosen day; month 1..12.
    property int day: root._today.getDate()
    property int month: root._today.getMonth() + 1
    property int year: root._today.getFullYear()
    // The month shown, which the arrows move without changing the chosen day.
    property int shown_month: root.month
    property int shown_year: root.year
    readonly property alias grid: grid

    signal save(var picker, date chosen)
    signal cancel()

    readonly property date _today: new Date()

    function set_date(day, month, year) {
        root.shown_month = month
        root.shown_year = year
        root.select(day, month, year)
    }

    function select(day, month, year) {
        root.day = day
        root.month = month
        root.year = year
    }

    function chosen_date() { return new Date(root.year, root.month - 1, root.day) }

    function dismiss() { root.close() }

    function show_month(delta) {
        const d = new Date(root.shown_year, root.shown_month - 1 + delta, 1)
        root.shown_month = d.getMonth() + 1
        root.shown_year = d.getFullYear()
    }

    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 328
    height: 500
    padding: 0

    onAboutToShow: esc.active = true
    onAboutToHide: esc.active = false

    EscKeyHandler {
        id: esc
        item: root.parent
        onEsc_pressed: root.cancel()
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    background: Rectangle {
        color: Theme.bg_normal
        radius: 4
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            color: Theme.primary_color
            radius: 4

            Column {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 4
                Label {
                    objectName: "year_label"
                    text: String(root.year)
                    font.pixelSize: 16
                    opacity: 0.7
                    color: "white"
                }
                Label {
                    objectName: "date_label"
                    text: root.chosen_date().toLocaleDateString(Qt.locale(), "ddd, MMM d")
                    font.pixelSize: 30
                    color: "white"
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Label {
                objectName: "month_label"
                text: new Date(root.shown_year, root.shown_month - 1, 1).toLocaleDateString(Qt.locale(), "MMMM yyyy")
                font.pixelSize: 16
                Layout.fillWidth: true
            }
            TouchRippleIconButton {
                objectName: "previous_month"
                icon: "chevron-left"
                onRelease: root.show_month(-1)
            }
            TouchRippleIconButton {
                objectName: "next_month"
                icon: "chevron-right"
                onRelease: root.show_month(1)
            }
        }
        SpinBox {
            objectName: "year_box"
            from: 1900
            to: 2100
            value: root.shown_year
            editable: true
            textFromValue: (v) => String(v)
            Layout.leftMargin: 8
            onValueModified: root.shown_year = value
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            delegate: Label {
                required property string shortName
                text: shortName.charAt(0)
                horizontalAlignment: Text.AlignHCenter
                opacity: 0.6
            }
        }

        MonthGrid {
            id: grid
            objectName: "month_grid"
            month: root.shown_month - 1
            year: root.shown_year
            // The chosen day as the cells read it (they reach the grid as their parent's parent).
            property int chosen_day: root.month - 1 === grid.month && root.year === grid.year ? root.day : 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            onClicked: (date) => {
                if (date.getMonth() === grid.month)
                    root.select(date.getDate(), date.getMonth() + 1, date.getFullYear())
            }

            delegate: Item {
                id: cell
                required property int day
                required property int month
                readonly property var month_grid: cell.parent ? cell.parent.parent : null
                readonly property bool in_month: !!cell.month_grid && cell.month === cell.month_grid.month
                readonly property bool chosen: cell.in_month && cell.day === cell.month_grid.chosen_day
                objectName: cell.in_month ? "day_" + cell.day : ""
                implicitWidth: 40
                implicitHeight: 40

                Rectangle {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height)
                    height: width
                    radius: width / 2
                    color: cell.chosen ? Theme.accent_color : "transparent"
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.day
                    visible: cell.in_month
                    color: Theme.text_color
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 8
            spacing: 8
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
                onClicked: root.save(root, root.chosen_date())
            }
        }
    }
}
