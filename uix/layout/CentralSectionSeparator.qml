import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// Full-width heading: the text centred with a line on each side.
Label {
    id: root

    property real separator_width: 10
    property color separator_color: Qt.rgba(1, 1, 1, 0.2)

    font.pixelSize: 16
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    Layout.fillWidth: true

    readonly property var _lines: DialogSizing.central_section_lines(
        root.width, root.contentWidth, root.height, root.separator_width, root.topPadding,
        root.bottomPadding, 1)

    Repeater {
        model: 2
        Rectangle {
            id: line
            required property int index
            x: root._lines[line.index].x
            y: root._lines[line.index].y
            width: root._lines[line.index].width
            height: root._lines[line.index].height
            color: root.separator_color
        }
    }
}
