import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// Text label whose font is chosen by `weight` ("exlight", "light", "regular", "bold");
// too long a text is cut from the right.
//
// `markup` off (the default): the text is shown exactly as it stands, so a text from outside
// (a service name, a preset name) never turns into markup. On: the text is the toolkit's markup
// ([b], [i], [color=ff0000], [size=16], [font=...]) and is converted here; anything else in it,
// HTML included, shows as written, and outside texts put into it go through Markup.escape first.
// While markup is on, `text` reads the converted form and `markup_text` the markup.
Label {
    id: root

    property string weight: "light"
    property bool markup: false
    readonly property string markup_text: root._source

    property string _source: ""
    property string _shown: ""

    font.family: Fonts.text_family
    font.weight: Fonts.weight(weight)
    elide: Text.ElideRight
    textFormat: root.markup ? Text.RichText : Text.PlainText

    function _convert() {
        if (!root.markup || root.text === root._shown)
            return
        root._source = root.text
        root._shown = Markup.to_rich_text(root._source)
        Markup.set_converted_text(root, root._shown)
    }

    onTextChanged: root._convert()
    onMarkupChanged: {
        if (root.markup) {
            root._convert()
        } else if (root.text === root._shown) {
            root._shown = ""
            Markup.set_converted_text(root, root._source)
        }
    }
    Component.onCompleted: root._convert()
}
