import QtQuick
import Brimla.Theme
import Brimla.Uix

// The home tab's profile header: the user's profile picture filling the box, a dark strip
// along its bottom with the user's name, the avatar in a black square at the bottom right,
// and the gear button on the avatar's corner. The name is the user's own text: plain text,
// made smaller rather than cut when it is long.
Item {
    id: root

    property string username: ""
    property string avatar_url: ""
    property string profile_image_url: ""
    readonly property alias gear_button: gear

    signal gear_pressed()

    clip: true

    Image {
        objectName: "header_profile_image"
        anchors.fill: parent
        source: root.profile_image_url
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
    }

    // Padding 5 left, right and bottom.
    Item {
        id: box
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.bottomMargin: 5

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 50
            color: "black"
            opacity: 0.7
        }
        Rectangle {
            id: avatar_box
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 100
            height: 100
            color: "black"
        }
        FittedFieldLabel {
            objectName: "header_username"
            anchors.left: parent.left
            anchors.right: avatar_box.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            height: 45
            text: root.username
            font.pixelSize: 22
            minimum_font_size: 12
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            id: avatar
            objectName: "header_avatar"
            anchors.centerIn: avatar_box
            width: 90
            height: 90
            source: root.avatar_url
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            clip: true
        }
        // An opaque black square of 36 rounded at every corner but the bottom right one.
        Item {
            anchors.horizontalCenter: avatar.right
            anchors.verticalCenter: avatar.bottom
            anchors.horizontalCenterOffset: -8
            anchors.verticalCenterOffset: -8
            width: 36
            height: 36
            Rectangle {
                anchors.fill: parent
                radius: 18
                color: "black"
                antialiasing: true
            }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 18
                height: 18
                color: "black"
            }
            IconButton {
                id: gear
                objectName: "home_gear_button"
                anchors.centerIn: parent
                width: 30
                height: 30
                text: Icons.fa("cog")
                onRelease: root.gear_pressed()
            }
        }
    }
}
