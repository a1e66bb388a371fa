import QtQuick

// The touch ripple of the icon buttons: centred on its parent (not on the touch), it grows to
// ripple_scale times the larger side inside the ellipse inscribed in the parent while its alpha
// goes from 0.3 to 0.5 (0.3 s), then fades out (0.5 s).
Item {
    id: root

    property real ripple_scale: 1
    property color ripple_color: "white"

    function show() {
        grow.stop();
        fade_out.stop();
        circle.scale_t = 0;
        circle.opacity = 0.3;
        grow.start();
    }
    function fade() {
        grow.stop();
        fade_out.start();
    }

    anchors.fill: parent
    clip: true

    Rectangle {
        id: circle

        property real scale_t: 0
        readonly property real full: Math.max(root.width, root.height) * root.ripple_scale

        anchors.centerIn: parent
        width: Math.min(full * scale_t, root.width)
        height: Math.min(full * scale_t, root.height)
        radius: Math.min(width, height) / 2
        color: root.ripple_color
        opacity: 0
    }
    SequentialAnimation {
        id: grow
        ParallelAnimation {
            NumberAnimation { target: circle; property: "scale_t"; to: 1; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: circle; property: "opacity"; to: 0.5; duration: 300 }
        }
        NumberAnimation { target: circle; property: "opacity"; to: 0; duration: 500 }
    }
    NumberAnimation {
        id: fade_out
        target: circle
        property: "opacity"
        to: 0
        duration: 500
    }
}
