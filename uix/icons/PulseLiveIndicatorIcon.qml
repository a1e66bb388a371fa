import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The green live dot of list rows; every indicator blinks in step with the others, and one
// with `enabled` false is invisible.
Label {
    id: root

    width: 20
    height: 20
    text: Icons.mdi("circle")
    font.family: Fonts.mdi_family
    font.pixelSize: 14
    color: "#5CB338"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    opacity: root.enabled ? LivePulse.opacity : 0

    Component.onCompleted: LivePulse.watch(root)
}
