import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The message of the dialog builders: markup text, 16 dp, centred, wrapped to its size.
Label {
    property string msg: ""

    text: Markup.to_rich_text(msg)
    textFormat: Text.RichText
    font.pixelSize: 16
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    leftPadding: 10
    rightPadding: 10
    wrapMode: Text.Wrap
}
