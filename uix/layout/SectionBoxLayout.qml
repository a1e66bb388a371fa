import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// A vertical box on the scheme's translucent dark background; 10 dp padding, 5 dp spacing.
Rectangle {
    id: root

    default property alias content: box.data
    property alias spacing: box.spacing

    color: Theme.scheme("dark_background_translucent")
    implicitWidth: box.implicitWidth + 2 * Theme.dp(10)
    implicitHeight: box.implicitHeight + 2 * Theme.dp(10)

    ColumnLayout {
        id: box
        anchors.fill: parent
        anchors.margins: Theme.dp(10)
        spacing: Theme.dp(5)
    }
}
