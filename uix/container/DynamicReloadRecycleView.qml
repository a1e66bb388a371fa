import QtQuick
import Brimla.Uix

// A ReloadRecycleView that also asks for the next page (load_more_callback) 0.1 s after a
// scroll brings its bottom within load_more_distance_threshold of the content's end, while
// more_content_to_load is set and loading is not. Rows appended below leave the visible
// rows in place.
ReloadRecycleView {
    id: root

    property alias load_more_distance_threshold: more.load_more_distance_threshold
    property alias loading: more.loading
    property alias more_content_to_load: more.more_content_to_load
    property var load_more_callback: function() {}

    // A new model (rows added below) leaves the visible rows in place. The view puts itself back
    // at the top while it takes the model, before it reports the new model; the position it had
    // just before is taken back then. `_fresh` tells a move of this very turn (the reset) from an
    // older one.
    property real _y_now: 0
    property real _y_before: 0
    property bool _fresh: false

    onContentYChanged: {
        root._y_before = root._y_now
        root._y_now = root.contentY - root.originY
        root._fresh = true
        fresh_turn.restart()
    }
    onModelChanged: {
        if (!root._fresh || root._y_now !== 0 || root._y_before <= 0 || root.count === 0)
            return
        const room = Math.max(0, root.contentHeight - root.height)
        root.contentY = root.originY + Math.min(root._y_before, room)
    }

    ClockTimer {
        id: fresh_turn
        interval: 0
        onTriggered: root._fresh = false
    }

    LoadMoreLogic {
        id: more
        load_more_distance_threshold: 400
        content_y: root.contentY - root.originY
        content_height: root.contentHeight
        view_height: root.height
        has_rows: root.count > 0
        onLoad_more: {
            const load_more = root.load_more_callback
            if (typeof load_more === "function")
                load_more()
        }
    }
}
