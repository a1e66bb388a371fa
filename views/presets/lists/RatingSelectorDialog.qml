import QtQuick
import Brimla.Uix
import Brimla.Views

// "Rate it": an interactive five-star widget starting at one star, with CANCEL and RATE. RATE
// closes the dialog and sends the whole number of stars; once the service has taken it the toast
// "Rating submitted" shows and `preset_rated_cb` is called (a failure shows "Rating failed: "
// and the kind). Built by PresetDialogs.rating_selector_dialog.
ResponsiveDialog {
    id: root

    property var brimla: null
    property string rateable_type: "presets"
    property var rateable_id: null
    property var preset_rated_cb: null
    readonly property alias stars: stars

    function _rate() {
        const brimla = root.brimla, type = root.rateable_type, id = root.rateable_id
        const rating = Math.round(stars.rating), callback = root.preset_rated_cb
        root.dismiss()
        PresetDialogs.submit_rating(brimla, type, id, rating, callback)
    }

    title: "Rate it"
    requested_width: 300
    requested_height: 220
    content: Item {
        StarRatingWidget {
            id: stars
            objectName: "rating_stars"
            anchors.centerIn: parent
            interactive: true
            rating: 1
            font_size: 40
        }
    }
    buttons: [["CANCEL", function() { root.dismiss() }], ["RATE", function() { root._rate() }]]
}
