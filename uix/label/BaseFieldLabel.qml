import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// Text label whose font is chosen by `weight` ("exlight", "light", "regular", "bold");
// too long a text is cut from the right.
Label {
    property string weight: "light"

    font.family: Fonts.text_family
    font.weight: Fonts.weight(weight)
    elide: Text.ElideRight
    textFormat: Text.PlainText
}
