import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The message of the dialog builders: markup text, 16 dp, centred, wrapped to its size.
Label {
    property string msg: ""

    text: Theme.markup(msg)
    textFormat: Text.StyledText
    font.pixelSize: Theme.dp(16)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    leftPadding: Theme.dp(10)
    rightPadding: Theme.dp(10)
    wrapMode: Text.Wrap
}
