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
    readonly property rect _left: root._lines[0]
    readonly property rect _right: root._lines[1]

    Rectangle {
        objectName: "left_line"
        x: root._left.x
        y: root._left.y
        width: root._left.width
        height: root._left.height
        color: root.separator_color
    }
    Rectangle {
        objectName: "right_line"
        x: root._right.x
        y: root._right.y
        width: root._right.width
        height: root._right.height
        color: root.separator_color
    }
}
