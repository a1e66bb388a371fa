import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// A vertical box on the scheme's translucent dark background; 10 dp padding, 5 dp spacing.
Rectangle {
    id: root

    default property alias content: box.data
    property alias spacing: box.spacing

    color: ColorScheme.get_by_key("dark_background_translucent")
    implicitWidth: box.implicitWidth + 2 * 10
    implicitHeight: box.implicitHeight + 2 * 10

    ColumnLayout {
        id: box
        anchors.fill: parent
        anchors.margins: 10
        spacing: 5
    }
}
