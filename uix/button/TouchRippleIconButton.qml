import QtQuick
import Brimla.Uix
import Brimla.Theme

// A 40 x 40 round button showing a Material Design icon by name (`icon`, e.g. "plus-circle");
// a name the font does not list shows the blank glyph.
BetterButtonBehavior {
    id: root

    property string icon: ""
    property color disabled_color: Qt.rgba(0.5, 0.5, 0.5, 1)
    property color color: Qt.rgba(1, 1, 1, 1)
    property real icon_size: 24
    property alias ripple_scale: ripple.ripple_scale

    width: 40
    height: 40

    onPress: ripple.show()
    onEnabledChanged: {
        if (!enabled)
            ripple.fade();
        root.color = enabled ? Qt.rgba(1, 1, 1, 1) : root.disabled_color;
    }

    Ripple {
        id: ripple
    }
    Text {
        anchors.centerIn: parent
        text: Icons.mdi(root.icon)
        textFormat: Text.PlainText
        color: root.color
        font.family: Fonts.mdi_family
        font.pixelSize: Math.max(1, root.icon_size)
    }
}
