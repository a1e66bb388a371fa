import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.Views
import Brimla.App

// The home feed's column: live streams, the user's tracks with suggestions of the preferred
// region, the user's events with the service's public ones, each group closed by "More".
// Rows fire their selections on this list, which passes them on as its own events.
Item {
    id: root

    readonly property bool mobile: DialogSizing.is_mobile_platform
    readonly property var scrollview_padding: root.mobile ? [10, 5, 10, 10] : [15, 5, 15, 10]

    property var user: null
    property alias brimla_connection: controller.brimla_connection
    property alias track_manager: controller.track_manager
    property alias event_list: controller.event_list
    property alias venue_list: controller.venue_list
    property alias max_preview_items: controller.max_preview_items
    property alias preferred_region: controller.preferred_region
    // True while the list is scrolled away from its top.
    readonly property bool is_scrolling: list.contentY - list.originY > 0.1 * Math.max(1, list.contentHeight - list.height)
                                         && list.contentHeight > list.height
    readonly property alias controller: controller
    readonly property alias recycle_view: list

    signal track_selected(string uri)
    signal event_selected(string uri)
    signal user_selected(string uri)
    signal eventdevice_selected(string uri)
    signal venue_selected(string uri)
    signal more_tracks()
    signal more_events()
    signal more_live()

    function refresh_view() { controller.refresh_view() }
    function _more_live() { root.more_live() }
    function _more_tracks() { root.more_tracks() }
    function _more_events() { root.more_events() }

    HomeFeedController { id: controller }

    GifProgressSpinner {
        objectName: "feed_spinner"
        width: 75
        height: 75
        anchors.centerIn: parent
        spinning: controller.spinning
    }

    ReloadRecycleView {
        id: list
        objectName: "home_feed_list"
        anchors.fill: parent
        model: controller.rows
        spacing: 5
        cacheBuffer: 100000
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: root.mobile ? ScrollBar.AlwaysOff : ScrollBar.AsNeeded
            width: root.mobile ? 2 : 10
        }
        onReload: controller.rebuild()
        property var feed: root
        header: Item { width: 1; height: root.scrollview_padding[1] }
        footer: Item { width: 1; height: root.scrollview_padding[3] }
        delegate: Loader {
            id: holder
            required property var modelData
            required property int index
            readonly property var feed: ListView.view ? ListView.view.feed : null
            x: holder.feed ? holder.feed.scrollview_padding[0] : 0
            width: holder.feed ? ListView.view.width - holder.feed.scrollview_padding[0] - holder.feed.scrollview_padding[2] : 0
            height: holder.modelData.height
            sourceComponent: {
                switch (holder.modelData.type) {
                case HomeFeedController.TYPE_MORE: return more_component
                case HomeFeedController.TYPE_LIVE_EVENT: return live_component
                case HomeFeedController.TYPE_EVENT: return event_component
                case HomeFeedController.TYPE_TRACK: return track_component
                }
                console.error("HomeFeedRecycleItem: Unknown item type for home screen " + holder.modelData.type)
                return null
            }
            onLoaded: {
                const data = holder.modelData
                const row = holder.item
                for (const key in data) {
                    if (key !== "height" && key !== "type" && key in row)
                        row[key] = data[key]
                }
                if ("parent_manager" in row)
                    row.parent_manager = holder.feed
            }
        }
    }

    Component {
        id: more_component
        MoreSelectableItem {
            objectName: "feed_more_row"
            property int category: 0
            text: category === HomeFeedController.TYPE_LIVE_EVENT ? "More Livestreams"
                : category === HomeFeedController.TYPE_TRACK ? "More Tracks"
                : category === HomeFeedController.TYPE_EVENT ? "More Events" : ""
            onRelease: {
                if (category === HomeFeedController.TYPE_LIVE_EVENT)
                    root._more_live()
                else if (category === HomeFeedController.TYPE_TRACK)
                    root._more_tracks()
                else if (category === HomeFeedController.TYPE_EVENT)
                    root._more_events()
            }
        }
    }
    Component {
        id: live_component
        DeviceViewItem { objectName: "feed_live_row" }
    }
    Component {
        id: event_component
        EventViewItem { objectName: "feed_event_row" }
    }
    Component {
        id: track_component
        SelectableTrackViewItem { objectName: "feed_track_row"; selectable: false }
    }
}
