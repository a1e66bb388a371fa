import QtQuick
import QtQuick.Controls
import Brimla.Uix

// Bold, left-aligned heading sized to its text, with a line running to its right.
Label {
    id: root

    property real separator_width: 2
    property color separator_color: Qt.rgba(1, 1, 1, 0.5)

    font.bold: true
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft

    readonly property rect _line: DialogSizing.left_section_line(
        root.implicitWidth, root.parent ? root.parent.width : root.implicitWidth, root.height,
        root.separator_width, root.topPadding, root.bottomPadding, 1)

    Rectangle {
        x: root._line.x
        y: root._line.y
        width: root._line.width
        height: root._line.height
        color: root.separator_color
    }
}
