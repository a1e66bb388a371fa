import QtQuick
import QtQuick.Controls
import Brimla.Uix

// Carries a corner menu's sliding panel in the window's overlay, over the menu's own box, so the
// menu stands above the popups shown before it and takes their clicks (PopupStack). It clips the
// panel to the box; the menu opens it as it slides in and closes it when it has slid out.
Popup {
    id: root

    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    clip: true
    background: null
    // The menu slides itself.
    enter: Transition {}
    exit: Transition {}
}
