import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// Label in the regular font whose drawing shrinks to fit its width: about its centre for
// centred text, about the edge the text is aligned to otherwise (a left-aligned text wider than
// the label starts at its left edge, and shrinks towards it).
Label {
    id: root

    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText

    readonly property real _scale: root.width <= 0 ? 1 : DialogSizing.shrink_scale(root.contentWidth, root.width)

    transform: Scale {
        origin.x: root.effectiveHorizontalAlignment === Text.AlignLeft ? 0
                  : root.effectiveHorizontalAlignment === Text.AlignRight ? root.width : root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }
}
