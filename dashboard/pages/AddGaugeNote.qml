import QtQuick
import Brimla.Uix
import Brimla.Theme

// "Press (+) to add a new gauge": the note of an empty row or an empty free-form page. The glyph
// fires `add_gauge`; the owner decides whether that counts (the row only while it is empty, the
// free-form page only while the note is enabled).
Row {
    id: note

    property color note_color: ColorScheme.get_dark_primary_text()
    signal add_gauge()

    // A transparent note is gone, its glyph too (the icon button keeps its own alpha).
    visible: note_color.a > 0

    FieldLabel {
        width: 80; height: 30
        text: "Press "
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
        font.pixelSize: 30
        color: note.note_color
    }
    IconButton {
        objectName: "add_gauge_glyph"
        width: 40; height: 30
        text: Icons.fa("plus-circle")
        color: note.note_color
        onPress: note.add_gauge()
    }
    FieldLabel {
        width: 260; height: 30
        text: " to add a new gauge"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
        font.pixelSize: 30
        color: note.note_color
    }
}
