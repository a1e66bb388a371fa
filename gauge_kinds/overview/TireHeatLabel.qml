import QtQuick
import Brimla.Uix

// The value label of a tyre zone: bold, its font 0.8 of its height, smaller where the text
// would not fit its width (never cut).
FieldLabel {
    weight: "bold"
    wrapMode: Text.NoWrap
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: Math.max(1, 0.8 * height)
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 4
    elide: Text.ElideNone
}
