import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.Theme

// A tile with a glyph of the Font Awesome icon font and a caption. The pointer over it lights the
// tile (light primary), a press shows the plain primary colour; pulsing fades the tile in and out.
FadeableWidget {
    id: root

    property string title: ""
    property real title_font_size: 20
    property color title_color: Theme.text_color
    property string icon: ""
    property real icon_size: 25
    property color icon_color: Theme.icon_color
    property color tile_color: Theme.primary_dark

    implicitWidth: 220
    implicitHeight: 56

    function on_pointer(inside: bool) {
        if (root.pulsing)
            return;
        if (inside && root.enabled)
            root.tile_color = Theme.primary_light;
        else if (!inside)
            root.tile_color = Theme.primary_dark;
    }

    Component.onCompleted: fade_color = tile_color
    onTile_colorChanged: fade_color = tile_color
    onFade_colorChanged: tile_color = fade_color
    onPress: {
        if (root.enabled && !root.pulsing)
            root.tile_color = Theme.primary_color;
    }
    onRelease: {
        if (!root.pulsing)
            root.tile_color = Theme.primary_dark;
    }
    onPulsingChanged: root.tile_color = Theme.primary_color
    onEnabledChanged: root.tile_color = Theme.primary_color

    HoverHandler {
        id: hover
        onHoveredChanged: root.on_pointer(hovered)
    }

    RoundedRect {
        anchors.fill: parent
        rect_color: root.tile_color
    }

    Row {
        anchors.fill: parent
        leftPadding: 8
        rightPadding: 8
        spacing: 8

        Text {
            width: (root.width - 24) * 0.25
            height: root.height
            text: root.icon
            textFormat: Text.PlainText
            color: root.icon_color
            font.family: Fonts.fa_family
            font.pixelSize: Math.max(1, root.icon_size)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Label {
            width: (root.width - 24) * 0.75
            height: root.height
            text: root.title
            textFormat: Text.PlainText
            color: root.title_color
            font.pixelSize: Math.max(1, root.title_font_size)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
    }
}
