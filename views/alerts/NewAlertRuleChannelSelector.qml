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

    function _fill() {
        const names = {}
        for (let i = 0; i < root.channel_names.length; ++i)
            names[String(root.channel_names[i])] = String(root.channel_names[i])
        selector.setValueMap(names)
    }

    onChannel_namesChanged: root._fill()
    Component.onCompleted: root._fill()
    spacing: 10

    FieldLabel {
        text: "Channel"
        verticalAlignment: Text.AlignVCenter
        Layout.fillHeight: true
    }
    MappedSpinner {
        id: selector
        objectName: "channel_selector"
        Layout.fillWidth: true
    }
}
