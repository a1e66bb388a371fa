import QtQuick
import Brimla.Uix

// Vertical scroll view that leaves two-finger and mouse-wheel gestures to its content (the
// content's pinch and wheel handlers see them first; wheel turns never scroll the view), and
// springs an overscroll back in 0.2 s.
Flickable {
    id: root

    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    pressDelay: 0
    clip: true
    contentWidth: width
    contentHeight: contentItem.children.length > 0 ? contentItem.children[0].height : 0
    rebound: Transition {
        NumberAnimation { properties: "x,y"; duration: 200; easing.type: Easing.OutQuad }
    }

    // Takes the wheel turns the content left, so they do not scroll the view.
    WheelHandler {
        onWheel: (event) => { event.accepted = true }
    }
}
