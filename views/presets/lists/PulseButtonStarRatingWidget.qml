import QtQuick
import Brimla.Uix
import Brimla.Views

// The stars of a preset row or detail view as a pulse button: it shrinks and springs back when
// pressed and fires `release`; `touch_behavior` "ignore" lets touches pass.
PulseButtonBehaviorBase {
    id: root

    property bool interactive: false
    property real rating: 1
    property int max_stars: 5
    property color filled_star_color: "#fbbf24"
    property color empty_star_color: "#606060"
    property real font_size: 20
    readonly property alias text: stars.text

    implicitWidth: stars.implicitWidth
    implicitHeight: stars.implicitHeight

    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root._scale
        yScale: root._scale
    }

    StarRatingText {
        id: stars
        anchors.fill: parent
        rating: root.rating
        max_stars: root.max_stars
        filled_star_color: root.filled_star_color
        empty_star_color: root.empty_star_color
        font_size: root.font_size
        interactive: root.interactive
        onTouched_rating: value => root.rating = value
    }
}
