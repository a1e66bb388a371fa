import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// The content of the home tab's information dialog: the logo, the tagline, the version and
// "COPY APP LOG", which puts the log history (free of secrets) on the clipboard.
ColumnLayout {
    id: root

    // Copies the log and answers the empty text, or the error's text.
    property var copy_log: null

    spacing: 10

    Image {
        objectName: "app_info_logo"
        source: "qrc:/qt/qml/Brimla/Views/signin/brimla_logo_400px.png"
        fillMode: Image.PreserveAspectFit
        sourceSize.height: 150
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        Layout.topMargin: 10
    }
    Text {
        objectName: "app_info_tagline"
        text: "Real-time telemetry for motorsports, giving you the race-winning edge."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        color: Theme.text_color
        font.family: Fonts.text_family
        font.pixelSize: 15
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
    }
    Text {
        objectName: "app_info_version"
        text: "Version " + BrimlaApp.VERSION
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Theme.text_color
        font.family: Fonts.text_family
        font.weight: Fonts.weight("bold")
        font.pixelSize: 16
        Layout.fillWidth: true
    }
    BetterButton {
        id: copy_button
        objectName: "copy_app_log_button"
        text: "COPY APP LOG"
        implicitWidth: copy_row.implicitWidth + 32
        implicitHeight: 44
        Layout.alignment: Qt.AlignHCenter
        // Filled, with square corners.
        background: Rectangle {
            color: copy_button.down ? Theme.primary_dark : Theme.primary_color
            radius: 0
        }
        contentItem: Item {
            Row {
                id: copy_row
                anchors.centerIn: parent
                spacing: 8
                Text {
                    text: Icons.mdi("content-copy")
                    textFormat: Text.PlainText
                    color: Theme.text_color
                    font.family: Fonts.mdi_family
                    font.pixelSize: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: copy_button.text
                    textFormat: Text.PlainText
                    color: Theme.text_color
                    font.family: Fonts.text_family
                    font.weight: Fonts.weight("regular")
                    font.pixelSize: 15
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Layout.bottomMargin: 10
        onRelease: {
            const error = root.copy_log ? root.copy_log() : "no log"
            if (error.length === 0)
                Toasts.toast("Application log copied to clipboard")
            else
                Toasts.toast("Unable to copy to clipboard\n" + error)
        }
    }
}
