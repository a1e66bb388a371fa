import QtQuick
import QtQuick.Controls
import Brimla.Uix

// The base of every paged list of the service screens: one recycle list with pull-to-reload
// and load-more, a grey notice for "empty" and "failed", and a spinner.
//
// A list sets its row class and the other three settings (`_recycleview_viewclass`, a
// Component of the row or the name of one of the rows beside this file; `_recycleview_viewclass_height`;
// `_empty_list_notice`; `_recycle_boxlayout_spacing`), fills `row_data` with one map of row
// properties per row (a "height" key sizes that row) and answers the two hooks: the signal
// `reload_requested` (pull to reload) and `load_more_requested` (scrolled near the end while
// `more_content_to_load` is set and `loading` is not). It binds `show_empty_list_notice`,
// sets `loading` true before each request and false after each answer, and `loading_error`
// after a failure.
//
// Generations: `next_generation()` before each reload, and an answer whose generation is no
// longer `generation` (`is_current(g)` false) is dropped. ListPager does this for page reads.
Item {
    id: base

    readonly property bool mobile: DialogSizing.is_mobile_platform
    readonly property string scroll_type: base.mobile ? "content" : "bars content"
    readonly property real scroll_bar_width: base.mobile ? 2 : 10
    readonly property string loading_error_message: "Oops! Something went wrong...\nPull down to refresh and try again"

    // null: no request yet; true: a request is out; false: the last answer arrived.
    property var loading: null
    property bool loading_error: false
    property bool more_content_to_load: false
    property bool show_empty_list_notice: false
    // left, top, right, bottom
    property var padding: base.mobile ? [10, 10, 10, 10] : [15, 10, 15, 10]

    property var _recycleview_viewclass: null
    property var _recycleview_viewclass_height: null
    property string _empty_list_notice: ""
    property real _recycle_boxlayout_spacing: 5

    // One map of row properties per row.
    property var row_data: []
    property int generation: 0

    readonly property alias list_items_recycleview: list
    readonly property alias notice_label: notice
    readonly property alias spinner: spinner

    signal reload_requested()
    signal load_more_requested()

    function next_generation() {
        base.generation += 1
        return base.generation
    }
    function is_current(generation) { return generation === base.generation }

    function _reload() { base.reload_requested() }
    function _load_more() { base.load_more_requested() }

    // The Component of the row class (a type name is looked up in Brimla.App). A component made
    // from a name belongs to the list: left to the garbage collector, it would vanish from this
    // property between two fills, and the rows of the next fill would stay empty.
    readonly property Component _row_component: {
        const viewclass = base._recycleview_viewclass
        if (!viewclass)
            return null
        if (typeof viewclass === "string")
            return Qt.createComponent(Qt.resolvedUrl(viewclass + ".qml"), Component.PreferSynchronous, base)
        return viewclass
    }

    onLoadingChanged: {
        if (base.loading === true)
            base.loading_error = false
    }
    Component.onCompleted: {
        if (!base._recycleview_viewclass)
            throw new Error("ListViewBase: no row class set (_recycleview_viewclass); a list must name its row class")
    }

    FieldLabel {
        id: notice
        objectName: "list_notice"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        text: base.loading_error ? base.loading_error_message : base._empty_list_notice
        font.pixelSize: 20
        lineHeight: 1.2
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        color: Qt.rgba(0.55, 0.55, 0.55, 1)
        opacity: (base.show_empty_list_notice || base.loading_error) ? 1 : 0
    }

    HoverDynamicReloadRecycleView {
        id: list
        objectName: "list_items_recycleview"
        anchors.fill: parent
        model: base.row_data
        spacing: base._recycle_boxlayout_spacing
        loading: base.loading === true
        more_content_to_load: base.more_content_to_load
        load_more_callback: function() { base._load_more() }
        interactive: true
        ScrollBar.vertical: ScrollBar {
            policy: base.scroll_type.indexOf("bars") >= 0 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            width: base.scroll_bar_width
        }
        onReload: base._reload()
        // What the header, footer and rows read of the list (they are components of their own).
        property var owner_base: base
        header: Item {
            readonly property var view: ListView.view
            readonly property var owner: view ? view.owner_base : null
            width: 1
            height: owner ? owner.padding[1] : 0
        }
        footer: Item {
            readonly property var view: ListView.view
            readonly property var owner: view ? view.owner_base : null
            width: 1
            height: owner ? owner.padding[3] : 0
        }

        delegate: Item {
            id: holder
            required property var modelData
            required property int index
            readonly property var view: ListView.view
            readonly property var owner: view ? view.owner_base : null
            width: view ? view.width : 0
            height: {
                const data = holder.modelData
                if (data && data.height !== undefined && data.height !== null)
                    return data.height
                const owner = holder.owner
                if (owner && owner._recycleview_viewclass_height !== null
                        && owner._recycleview_viewclass_height !== undefined)
                    return owner._recycleview_viewclass_height
                return loader.item ? loader.item.implicitHeight : 0
            }

            function apply() {
                const row = loader.item
                const data = holder.modelData
                if (!row || !data)
                    return
                for (const key in data) {
                    if (key !== "height" && key in row)
                        row[key] = data[key]
                }
                if (typeof row.refresh_view_layout === "function")
                    row.refresh_view_layout()
            }

            onModelDataChanged: holder.apply()

            // The row rests at the list's left inner margin, as wide as the list inside its margins.
            Loader {
                id: loader
                sourceComponent: holder.owner ? holder.owner._row_component : null
                onLoaded: {
                    const owner = holder.owner
                    loader.item.x = Qt.binding(function() { return owner.padding[0] })
                    loader.item.width = Qt.binding(function() { return holder.width - owner.padding[0] - owner.padding[2] })
                    loader.item.height = Qt.binding(function() { return holder.height })
                    holder.apply()
                }
            }
        }
    }

    GifProgressSpinner {
        id: spinner
        objectName: "list_spinner"
        spinning: base.loading === true
    }
}
