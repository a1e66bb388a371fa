import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The green live dot of list rows; every indicator blinks in step with the others, and one
// with `enabled` false is invisible.
Label {
    id: root

    width: Theme.dp(20)
    height: Theme.dp(20)
    text: Icons.md("circle")
    font.family: Icons.md_family
    font.pixelSize: Theme.dp(14)
    color: "#5CB338"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    opacity: root.enabled ? LivePulse.opacity : 0
}
