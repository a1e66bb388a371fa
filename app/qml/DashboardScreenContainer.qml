import QtQuick
import QtQuick.Controls
import Brimla.App

// The dashboard tab: "Loading..." until the frame made the dashboard for it.
Item {
    id: root

    required property AppMainFrame frame

    Label {
        objectName: "dashboard_loading"
        anchors.centerIn: parent
        leftPadding: 20
        rightPadding: 20
        text: "Loading..."
        font.pixelSize: 22
        color: Qt.rgba(0.55, 0.55, 0.55, 1.0)
        visible: !root.frame.dashboard_container_initialized
    }
}
