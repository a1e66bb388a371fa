import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// One row of the popup, light and shift-light editors: a right-aligned label and its control
// (the row's only child item).
RowLayout {
    id: root

    property alias text: label.text
    default property alias control: holder.data

    spacing: 10
    Layout.fillWidth: true
    Layout.fillHeight: false
    Layout.preferredHeight: 40
    Layout.maximumHeight: 40

    FieldLabel {
        id: label
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
    }
    Item {
        id: holder
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
    }
}
