import QtQuick
import Brimla.Uix
import Brimla.Views

// One alert of the alert bar: the message over its colour (and its shape) in the upper half,
// the answer buttons in the lower half: NO (questions only), then OK/YES.
AlertScreenBase {
    id: screen

    message_area_size: Qt.size(message_area.width, message_area.height)

    Rectangle {
        objectName: "alert_background"
        anchors.fill: parent
        color: screen.background_color
    }

    Item {
        id: message_area
        objectName: "alert_message_area"
        width: parent.width
        height: parent.height / 2

        AlertShape {
            objectName: "alert_shape"
            anchors.fill: parent
            vertices: screen.shape_vertices
            color: screen.shape_color
        }

        FieldLabel {
            objectName: "alert_message"
            anchors.fill: parent
            text: screen.message
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Math.max(1, Math.min(90, height))
            color: Qt.rgba(1, 1, 1, screen.text_alpha)
        }
    }

    Row {
        id: buttons
        y: parent.height / 2
        width: parent.width
        height: parent.height - y

        IconButton {
            id: no_button
            objectName: "alert_no"
            width: screen.question ? buttons.width / 2 : 0
            height: buttons.height
            visible: width > 0
            text: Icons.fa("times")
            onRelease: screen.on_no()
        }
        IconButton {
            objectName: "alert_ok_yes"
            width: buttons.width - no_button.width
            height: buttons.height
            text: Icons.fa("check")
            onRelease: screen.on_ok_yes()
        }
    }
}
