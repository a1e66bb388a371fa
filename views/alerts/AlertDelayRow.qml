import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A delay row of the rule screen: its label, the field (the row's only child item) and the unit.
RowLayout {
    id: root

    property alias text: label.text
    property alias unit: unit_label.text
    default property alias control: holder.data

    spacing: 5

    FieldLabel {
        id: label
        weight: "regular"
        font.pixelSize: 18
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Layout.fillWidth: true
        Layout.preferredHeight: 50
    }
    Item {
        id: holder
        implicitWidth: 180
        implicitHeight: 48
        Layout.preferredWidth: 180
        Layout.preferredHeight: 48
    }
    FieldLabel {
        id: unit_label
        verticalAlignment: Text.AlignVCenter
        visible: text !== ""
        Layout.preferredHeight: 50
    }
}
