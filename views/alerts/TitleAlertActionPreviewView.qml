import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// Stands for an action by its title alone (alert lights and shift lights).
RowLayout {
    id: root

    property var alertaction: null

    FieldLabel {
        objectName: "preview_title"
        text: root.alertaction ? root.alertaction.title : ""
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
