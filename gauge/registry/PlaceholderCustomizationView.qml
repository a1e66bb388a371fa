import QtQuick

// Stands in for an editor tab whose type is not available yet. It carries what every tab
// carries (its section of the gauge configuration, the settings, the track store) and shows the
// tab's title.
Item {
    id: root

    property string title: ""
    property string view_class: ""
    property var gauge_config: null
    property var settings: null
    property var track_manager: null

    Text {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        color: Qt.rgba(0.55, 0.55, 0.55, 1.0)
        font.pixelSize: 16
    }
}
