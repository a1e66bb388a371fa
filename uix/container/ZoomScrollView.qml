import QtQuick
import Brimla.Uix

// Vertical scroll view that leaves two-finger and mouse-wheel gestures to its content (the
// content's pinch and wheel handlers get them; wheel turns never scroll the view), and springs
// an overscroll back in 0.2 s.
Flickable {
    id: root

    readonly property int touches: counter.count

    // Vertical scrolling is off while two touches are down: the content zooms with them.
    interactive: counter.count < 2
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    pressDelay: 0
    clip: true
    contentWidth: width
    contentHeight: contentItem.children.length > 0 ? contentItem.children[0].height : 0
    rebound: Transition {
        NumberAnimation { properties: "x,y"; duration: 200; easing.type: Easing.OutQuad }
    }

    TouchCounter {
        id: counter
        item: root
    }

    // Takes the wheel turns the content left, so they do not scroll the view.
    WheelHandler {
        onWheel: (event) => { event.accepted = true }
    }
}
