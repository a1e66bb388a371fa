import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// The searchable, paged list of cloud presets of one kind: the user's own (`public_` false) or
// all shared ones (`public_` true). A tab (`title`): created hidden, `on_show()` shows it and
// loads the first page once; `reload_view()` loads again (a search, a new facade, an accepted
// rating or report). Without a facade it offers the login button (`login_request`).
// (`public` is a reserved word in QML: the flag is `public_`, as `private_` of the records.)
Item {
    id: root

    readonly property int per_page_query: 10
    readonly property real search_trigger_delay: 0.5
    readonly property real scroll_bar_width: DialogSizing.is_mobile_platform ? 2 : 10
    readonly property var scrollview_padding: DialogSizing.is_mobile_platform ? [10, 5, 10, 10] : [15, 5, 15, 10]

    property string title: ""
    property bool initialized: false
    property var brimla: null
    property bool public_: false
    property string mapping_type: ""
    property string info_text: ""
    property var loading: null
    property var _next_page_uri: null
    property bool _first_page_failed: false
    property var _snackbar: null
    readonly property alias search_field: search_field
    readonly property alias list: list
    readonly property alias login_area: login_area
    readonly property alias pager: pager

    signal login_request()
    signal report_requested(var widget, var preset)
    signal rate_requested(var preset)
    signal preset_selected(var preset)

    visible: false

    function on_show() {
        root.visible = true
        root._init_view()
    }
    function reload_view() {
        root.initialized = false
        root._init_view()
    }
    function _init_view() {
        if (root.initialized || !root.visible || !root.mapping_type)
            return
        root.info_text = ""
        login_button.visible = false
        list.positionViewAtBeginning()
        if (!root.brimla) {
            login_button.visible = true
            return
        }
        const search = search_field.text
        list.model = []
        root._next_page_uri = null
        root.loading = true
        root._first_page_failed = false
        if (!pager.reload(search))
            root.loading = false
        root.initialized = true
    }
    function _load_more() {
        if (!root._next_page_uri)
            return
        root.loading = true
        if (!pager.load_more())
            root.loading = false
    }
    // RETRY: the next page again, or the first page when that is what failed.
    function _retry() {
        if (root._next_page_uri)
            root._load_more()
        else if (root._first_page_failed)
            root.reload_view()
    }
    function _query_results_success(rows) {
        root.loading = false
        root._next_page_uri = pager.next_uri !== "" ? pager.next_uri : null
        list.model = list.model.concat(rows)
        if (list.model.length === 0)
            root.info_text = "No presets found!" + (search_field.text === "" ? " Try saving your first one." : "")
    }
    function _query_results_failed(first_page) {
        root.loading = false
        root._first_page_failed = first_page
        if (!root._snackbar) {
            root._snackbar = snackbar_component.createObject(root)
            root._snackbar.retry.connect(root._retry)
        }
        root._snackbar.show()
    }

    Component.onCompleted: first_frame.start()
    onVisibleChanged: root._init_view()
    onMapping_typeChanged: root._init_view()
    onBrimlaChanged: root.reload_view()

    ClockTimer {
        id: first_frame
        interval: 0
        onTriggered: root._init_view()
    }
    ClockTimer {
        id: search_trigger
        interval: root.search_trigger_delay
        onTriggered: root.reload_view()
    }
    SharedPresetsPager {
        id: pager
        brimla: root.brimla
        public_list: root.public_
        mapping_type: root.mapping_type
        per_page: root.per_page_query
        onPage_loaded: (rows, first_page) => root._query_results_success(rows)
        onPage_failed: (kind, first_page) => root._query_results_failed(first_page)
    }
    Component {
        id: snackbar_component
        FailedConnectionSnackbar {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        TextField {
            id: search_field
            objectName: "search_field"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            placeholderText: "Search"
            maximumLength: 50
            KeyNavigation.tab: search_field
            onTextEdited: search_trigger.restart()
        }
        DynamicReloadRecycleView {
            id: list
            objectName: "presets_list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: root.scrollview_padding[0]
            topMargin: root.scrollview_padding[1]
            rightMargin: root.scrollview_padding[2]
            bottomMargin: root.scrollview_padding[3]
            spacing: 5
            boundsBehavior: Flickable.StopAtBounds
            model: []
            loading: root.loading === true
            more_content_to_load: root._next_page_uri !== null
            load_more_callback: root._load_more
            ScrollBar.vertical: ScrollBar { width: root.scroll_bar_width }
            // A mouse-wheel notch scrolls 114.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse
                onWheel: event => {
                    const top = list.originY - list.topMargin
                    const bottom = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height)
                    const y = list.contentY - event.angleDelta.y / 120 * 114
                    list.contentY = Math.min(bottom, Math.max(top, y))
                    event.accepted = true
                }
            }
            delegate: PresetRecycleItem {
                required property var modelData
                width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
                height: 150
                preset: modelData.preset
                preset_owner_type: modelData.preset_owner_type
                name: modelData.name
                highlight_text: modelData.highlight_text
                notes: modelData.notes
                rating: modelData.rating
                rating_count: modelData.rating_count
                preview_image_path: modelData.preview_image_path
                onRate_requested: preset => ListView.view.parent_view.rate_requested(preset)
                onReport_requested: (widget, preset) => ListView.view.parent_view.report_requested(widget, preset)
                onPreset_selected: preset => ListView.view.parent_view.preset_selected(preset)
            }
            readonly property Item parent_view: root
        }
    }
    FieldLabel {
        objectName: "info_label"
        anchors.centerIn: parent
        width: parent.width - 40
        text: root.info_text
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
    }
    Item {
        id: login_area
        objectName: "login_area"
        anchors.centerIn: parent
        width: 150
        height: 150
        IconLoginButton {
            id: login_button
            objectName: "login_button"
            anchors.fill: parent
            visible: false
            onPressed: root.login_request()
        }
    }
    GifProgressSpinner {
        objectName: "spinner"
        width: 75
        height: 75
        spinning: root.loading === true
    }
}
