import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme

// Menu row with a Material Design icon (by name) left of its text.
Control {
    id: root

    property string text: ""
    property string icon: ""

    signal press()
    signal release()

    implicitHeight: 48
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true

    background: Rectangle {
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
    }
    contentItem: RowLayout {
        spacing: 16
        Label {
            objectName: "icon"
            text: Icons.mdi(root.icon)
            font.family: Fonts.mdi_family
            font.pixelSize: 24
            Layout.preferredWidth: 24
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    TapHandler {
        onPressedChanged: {
            if (pressed)
                root.press()
        }
        onTapped: root.release()
    }
}
