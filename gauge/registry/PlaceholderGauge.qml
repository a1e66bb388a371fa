import QtQuick
import Brimla.Gauge

// Stands in for a gauge kind whose type is not available yet: it shows the kind's name and
// takes every call of the host contract as the base does (it ignores the data).
BaseGauge {
    id: root

    property string kind_name: ""

    Text {
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.kind_name
        textFormat: Text.PlainText
        color: Qt.rgba(0.55, 0.55, 0.55, 1.0)
        font.pixelSize: Math.max(10, Math.min(root.width, root.height) / 10)
    }
}
