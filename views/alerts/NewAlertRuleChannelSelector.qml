import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// Chooses the channel of a first alert rule: "Channel" beside a drop-down of the channel names
// (sorted, the first chosen).
RowLayout {
    id: root

    property var channel_names: []
    readonly property string selected_channel: selector.text
    readonly property alias selector: selector

    spacing: 10

    FieldLabel {
        text: "Channel"
        verticalAlignment: Text.AlignVCenter
        Layout.fillHeight: true
    }
    MappedSpinner {
        id: selector
        objectName: "channel_selector"
        value_map: root.channel_names.map(n => [n, n])
        Layout.fillWidth: true
    }
}
