import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// Label in the regular font whose drawing shrinks about its centre to fit its width.
Label {
    id: root

    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText

    readonly property real _scale: root.width <= 0 ? 1 : DialogSizing.shrink_scale(root.contentWidth, root.width)

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }
}
