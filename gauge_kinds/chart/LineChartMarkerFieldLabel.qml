import QtQuick
import Brimla.Theme

// A label of the value table: one line, 15 dp, cut when too long, as wide as its text; the
// value labels are heavy (bold), the names regular.
Text {
    property bool heavy: false

    font.family: Fonts.text_family
    font.weight: heavy ? Fonts.weight("bold") : Fonts.weight("regular")
    font.pixelSize: 15
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
}
