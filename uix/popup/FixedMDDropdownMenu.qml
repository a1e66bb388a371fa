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
    property int width_mult: 1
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

    signal pre_open()

    property real _target_height: 0
    property bool _scroll_bars: false
    property bool _opening_pending: false

    readonly property real width_increment: 56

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
        Qt.callLater(root._do_open)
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
        const rows = root.rows_height()
        const menu_w = root.width_mult * root.width_increment
        const caller_rect = root.caller ? root.caller.mapToItem(win, 0, 0, root.caller.width, root.caller.height)
                                        : Qt.rect(0, 0, 0, 0)
        let place
        if (root.position === "auto") {
            // The kit's own height: the rows, limited by max_height and the room below.
            const room = Math.max(0, window_h - caller_rect.y - caller_rect.height - root.border_margin)
            let kit_h = rows
            if (root.max_height > 0)
                kit_h = Math.min(kit_h, root.max_height)
            kit_h = Math.min(kit_h, room)
            let kit_x = root.hor_growth === "left" ? caller_rect.x + caller_rect.width - menu_w : caller_rect.x
            kit_x = Math.max(root.border_margin, Math.min(kit_x, window_w - menu_w - root.border_margin))
            place = DialogSizing.dropdown_auto(caller_rect.x, caller_rect.y + caller_rect.height, kit_x, menu_w,
                                               kit_h, root.forced_height, rows, 0, 1)
        } else {
            let kit_h = root.max_height > 0 ? Math.min(rows, root.max_height) : rows
            kit_h = Math.min(kit_h, window_h - 2 * root.border_margin)
            place = DialogSizing.dropdown_fixed(root.position, caller_rect.x + caller_rect.width / 2,
                                                caller_rect.y + caller_rect.height / 2, caller_rect, menu_w,
                                                kit_h, rows, 1)
        }
        root._scroll_bars = place.scroll_bars
        root.x = place.x
        root.y = place.y
        root.width = place.width
        root._target_height = place.height
        root.height = place.height
        root.visible = true
    }

    function _on_dismiss() {
        esc.active = false
        root.state = "closed"
    }

    onForced_heightChanged: {
        if (root.state !== "closed") {
            root._target_height = root.forced_height
            root.height = root.forced_height
        }
    }
    onOpened: root.state = "open"
    onClosed: root._on_dismiss()

    EscKeyHandler {
        id: esc
        item: root.parent
        onEsc_pressed: root.dismiss()
    }

    parent: Overlay.overlay
    modal: false
    closePolicy: Popup.CloseOnPressOutside
    padding: 0

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { property: "height"; from: 0; to: root._target_height; duration: 200;
                          easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: 100 }
    }

    background: Rectangle {
        color: root.background_color
        radius: 4
    }

    contentItem: ListView {
        id: rows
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
