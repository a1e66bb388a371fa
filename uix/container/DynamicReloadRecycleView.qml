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
