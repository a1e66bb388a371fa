import QtQuick
import Brimla.Uix
import Brimla.Views

// The drawing of a star rating: all stars in the empty colour with the rated part drawn over
// them, in the icon font, exactly as large as the stars. While `interactive`, presses and drags
// inside it report the rating under the finger (`touched_rating`) and go no further.
Item {
    id: root

    property real rating: 1
    property int max_stars: 5
    property color filled_star_color: "#fbbf24"
    property color empty_star_color: "#606060"
    property real font_size: 20
    property bool interactive: false
    readonly property string text: PresetViewRules.generate_stars(root.rating, root.max_stars,
                                                                    root.filled_star_color,
                                                                    root.empty_star_color)
    readonly property var _lines: root.text.split("\n")
    readonly property real text_width: back.implicitWidth

    signal touched_rating(real rating)

    implicitWidth: back.implicitWidth
    implicitHeight: back.implicitHeight

    function _touch(x, y) {
        if (x < 0 || y < 0 || x >= root.width || y >= root.height)
            return
        root.touched_rating(PresetViewRules.rating_from_touch(x, root.text_width, root.max_stars,
                                                               root.rating))
    }

    Text {
        id: back
        objectName: "stars_back"
        text: PresetViewRules.to_rich_text(root._lines[0])
        textFormat: Text.RichText
        font.family: Fonts.default_icon_font
        font.pixelSize: Math.max(1, root.font_size)
    }
    Text {
        objectName: "stars_front"
        text: PresetViewRules.to_rich_text(root._lines.length > 1 ? root._lines[1] : "")
        textFormat: Text.RichText
        font.family: Fonts.default_icon_font
        font.pixelSize: Math.max(1, root.font_size)
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.interactive
        preventStealing: true
        onPressed: mouse => root._touch(mouse.x, mouse.y)
        onPositionChanged: mouse => root._touch(mouse.x, mouse.y)
        onReleased: mouse => root._touch(mouse.x, mouse.y)
    }
}
