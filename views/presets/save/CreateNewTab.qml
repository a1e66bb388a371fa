import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimla.Views

// The "Create New" tab of the save view: "NEW" (`create_new`), or the login button
// (`login_request`) while nobody is signed in.
Item {
    id: root

    property string title: "Create New"
    property var brimla: null
    readonly property alias new_button: new_button
    readonly property alias login_button: login_button

    signal create_new()
    signal login_request()

    function on_show() {}

    Button {
        id: new_button
        objectName: "new_button"
        anchors.centerIn: parent
        visible: root.brimla !== null && root.brimla !== undefined
        enabled: visible
        text: "NEW"
        highlighted: true
        font.pixelSize: 16
        onClicked: root.create_new()
    }
    IconLoginButton {
        id: login_button
        objectName: "login_button"
        anchors.centerIn: parent
        visible: !new_button.visible
        enabled: visible
        onClicked: root.login_request()
    }
}
