import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The vertical scroll view of the application: scrolls by its bar and by dragging the
// content; one wheel step moves 114 dp; the bar is 0 wide on mobile platforms, 20 dp elsewhere.
Flickable {
    id: root

    readonly property real wheel_step: 114
    readonly property real bar_width: DialogSizing.is_mobile_platform ? 0 : 20

    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    contentWidth: width
    // The content is the first child; its height is the scrolled height.
    contentHeight: contentItem.children.length > 0 ? contentItem.children[0].height : 0

    ScrollBar.vertical: ScrollBar {
        width: root.bar_width
        // Shown while the content is taller than the view, and only then: a bar that was on
        // while the view had no height yet would otherwise linger for its fade-out.
        policy: root.contentHeight > root.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        interactive: true
    }

    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            const steps = event.angleDelta.y / 120
            const top = root.originY
            const bottom = Math.max(top, root.originY + root.contentHeight - root.height)
            root.contentY = Math.max(top, Math.min(bottom, root.contentY - steps * root.wheel_step))
            event.accepted = true
        }
    }
}
