import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The application's drop-down menu: rows from `items`, Escape closes it, `state` tells
// whether it is open, `forced_height` sets a minimum height (changeable while open), and
// scroll bars show only when the rows do not fit.
Popup {
    id: root

    property Item caller: null
    // one map per row: "viewclass" (a row class name or a Component), the row's properties,
    // "on_release" (the function run when the row is released)
    property var items: []
    property real width_mult: 1
    property string position: "auto"
    property color background_color: Theme.bg_dark
    property real border_margin: 4
    property real max_height: 0
    property string hor_growth: ""
    property real forced_height: 0
    property string state: "closed"
    // row classes by name
    property var row_classes: ({ "OneLineListItem": one_line_row, "IconListItem": icon_row,
                                 "HorizontalIconButton": horizontal_icon_row })
    readonly property alias list: rows
    readonly property bool scroll_bars: root._scroll_bars
    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    signal pre_open()

    property real _target_height: 0
    property bool _scroll_bars: false
    property bool _opening_pending: false
    property bool _upward: false
    property var _place: null
    // The edge that stays put while the menu grows: its top when it hangs below the caller,
    // its bottom when it stands above it.
    property real _anchor_y: 0

    readonly property real width_increment: 56
    readonly property real opening_time: 0.2

    function rows_height() {
        let h = 0
        for (const item of root.items)
            h += item.height !== undefined ? item.height : 48
        return h
    }

    function open() {
        if (root._opening_pending)
            return
        root._opening_pending = true
        // The rows' sizes are known on the next frame.
        size_poll.restart()
    }

    function dismiss() {
        root.visible = false
        root._on_dismiss()
    }

    function _do_open() {
        root._opening_pending = false
        if (root.visible) {
            root.visible = false
            root._on_dismiss()
        }
        esc.active = true
        root.pre_open()
        const win = root.parent
        const window_h = win ? win.height : 0
        const window_w = win ? win.width : 0
        const caller_rect = root.caller ? root.caller.mapToItem(win, 0, 0, root.caller.width, root.caller.height)
                                        : Qt.rect(0, 0, 0, 0)
        root._place = DialogSizing.dropdown_open(root.position, caller_rect, window_w, window_h,
                                                 root.width_mult * root.width_increment, root.rows_height(),
                                                 root.max_height, root.border_margin, root.hor_growth,
                                                 root.position === "auto" ? root.forced_height : 0, 0, 1)
        const place = root._place
        root._scroll_bars = place.scroll_bars
        root._upward = place.upward
        root._anchor_y = root._upward ? place.y + place.height : place.y
        root.x = place.x
        root.width = place.width
        root._target_height = place.height
        root._set_height(0)
        root.opacity = 0
        root.visible = true
        opening.value = 0
        opening.animate_to(1, root.opening_time, "out_cubic")
    }

    function _set_height(h) {
        root.height = h
        root.y = root._upward ? root._anchor_y - h : root._anchor_y
    }

    function _on_dismiss() {
        esc.active = false
        opening.stop()
        size_poll.stop()
        root._opening_pending = false
        root.state = "closed"
    }

    onForced_heightChanged: {
        if (root.state === "closed")
            return
        // The top edge stays where it is.
        const r = DialogSizing.dropdown_resized(Qt.rect(root.x, root.y, root.width, root.height),
                                                root.forced_height, root.parent ? root.parent.height : 0)
        opening.stop()
        root._upward = false
        root._anchor_y = r.y
        root._target_height = r.height
        root._set_height(r.height)
        root.opacity = 1
    }
    onClosed: root._on_dismiss()

    // The wait for the rows' sizes and the opening animation run on the toolkit's clock.
    ClockTimer {
        id: size_poll
        interval: 1 / 60
        onTriggered: root._do_open()
    }
    EasedAnimation {
        id: opening
        onValueChanged: {
            root.opacity = opening.value
            root._set_height(root._target_height * opening.value)
        }
        onFinished: root.state = "open"
    }

    EscKeyHandler {
        id: esc
        item: root.parent
        onEsc_pressed: root.dismiss()
    }

    parent: Overlay.overlay
    modal: false
    closePolicy: Popup.CloseOnPressOutside
    padding: 0
    // The style's own transitions stay out: the opening is the animation above.
    enter: Transition {}
    exit: Transition {}

    background: Rectangle {
        color: root.background_color
        radius: 4
    }

    // The rows: the content item's one child (so kept out of the deferred contentItem).
    ListView {
        id: rows
        anchors.fill: parent
        clip: true
        model: root.items
        boundsBehavior: Flickable.StopAtBounds
        interactive: root._scroll_bars
        ScrollBar.vertical: ScrollBar {
            width: root._scroll_bars ? 10 : 0
            policy: root._scroll_bars ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        delegate: Loader {
            id: row_loader
            required property var modelData
            width: ListView.view ? ListView.view.width : 0
            height: modelData.height !== undefined ? modelData.height : 48
            sourceComponent: {
                const vc = modelData.viewclass
                if (vc && typeof vc === "object")
                    return vc
                const c = root.row_classes[vc]
                return c ? c : one_line_row
            }
            onLoaded: {
                for (const key in modelData) {
                    if (key === "viewclass" || key === "on_release")
                        continue
                    if (!(key in item))
                        continue
                    try {
                        item[key] = modelData[key]
                    } catch (e) {
                        console.warn("FixedMDDropdownMenu: Row property " + key + " not set: " + e.message)
                    }
                }
                item.width = Qt.binding(() => row_loader.width)
                item.height = Qt.binding(() => row_loader.height)
                if (item.release && modelData.on_release && typeof modelData.on_release === "function")
                    item.release.connect(modelData.on_release)
            }
        }
    }

    Component { id: one_line_row; OneLineListItem {} }
    Component { id: icon_row; IconListItem {} }
    Component { id: horizontal_icon_row; HorizontalIconButton {} }
}
