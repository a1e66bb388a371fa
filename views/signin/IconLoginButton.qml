import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The service's logo above "LOGIN": shown where a signed-in connection is missing.
AbstractButton {
    id: root

    implicitWidth: 150
    implicitHeight: 150

    contentItem: ColumnLayout {
        spacing: 0
        Image {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            source: "brimla_logo_400px.png"
            fillMode: Image.PreserveAspectFit
        }
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 0.2
            horizontalAlignment: Text.AlignHCenter
            text: "LOGIN"
        }
    }
}
