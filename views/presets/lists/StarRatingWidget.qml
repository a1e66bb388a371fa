import QtQuick
import Brimla.Uix
import Brimla.Views

// Stars drawn with the icon font, halves shown. `interactive`: a touch sets the rating to the
// star under it; otherwise the stars are a button (`press`, `release`).
BetterButtonBehavior {
    id: root

    property bool interactive: false
    property real rating: 1
    property int max_stars: 5
    property color filled_star_color: "#fbbf24"
    property color empty_star_color: "#606060"
    property real font_size: 20
    readonly property alias text: stars.text

    function update_stars() { /* the stars follow their properties */ }

    implicitWidth: stars.implicitWidth
    implicitHeight: stars.implicitHeight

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
