import QtQuick
import QtQuick.Controls
import Brimla.Uix

// A label whose text always stays inside its box: on one line (`lines` 1, the default) the
// font shrinks down to `minimum_font_size` to fit the box; on more lines the text wraps.
// Whatever still does not fit is cut from the right, and then the whole text shows in a
// tooltip under the pointer. `tooltip_text` is that whole text while it is cut, else empty.
BaseFieldLabel {
    id: root

    property int lines: 1
    property real minimum_font_size: 10
    readonly property string tooltip_text: root.truncated ? root.text : ""

    font.pixelSize: 20
    wrapMode: root.lines > 1 ? Text.WordWrap : Text.NoWrap
    maximumLineCount: root.lines
    fontSizeMode: root.lines > 1 ? Text.FixedSize : Text.Fit
    minimumPixelSize: Math.max(1, Math.min(root.minimum_font_size, root.font.pixelSize))
    elide: Text.ElideRight

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && root.tooltip_text.length > 0
    ToolTip.text: root.tooltip_text
    ToolTip.delay: 400
}
