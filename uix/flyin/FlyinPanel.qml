import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// Side panel docked at the right edge of its parent that slides in and out; only the 20 dp
// handle strip stays visible while hidden. Declare exactly two children: the content first,
// then the handle's look.
Item {
    id: root

    readonly property real flying_handle_width: 20
    readonly property bool is_hidden: logic.is_hidden
    // The width of the application's drawing area; the parent's right edge lies there.
    property real app_width: parent ? parent.width : 0
    readonly property alias logic: logic
    // The part that slides: the handle strip and the content.
    readonly property alias sliding_part: flyin
    readonly property alias handle_item: handle

    default property list<Item> children_added
    property Item content_widget: null
    property Item handle_widget: null

    function show() { logic.show() }
    function hide(now = false) { logic.hide(now) }
    function toggle() { logic.toggle() }
    function schedule_hide() { logic.schedule_hide() }
    function cancel_hide() { logic.cancel_hide() }
    function flyin_collide_point(px, py) {
        const p = root.mapToItem(flyin, px, py)
        return p.x >= 0 && p.y >= 0 && p.x <= flyin.width && p.y <= flyin.height
    }
    function add_widget(widget) {
        if (!root.content_widget) {
            root.content_widget = widget
            widget.parent = content_box
            widget.anchors.fill = content_box
        } else if (!root.handle_widget) {
            root.handle_widget = widget
            widget.parent = handle.holder_item
            widget.anchors.fill = handle.holder_item
        } else {
            throw new Error("FlyinPanelException: Can only add one content widget and one handle widget to FlyinPanel")
        }
    }

    anchors.right: parent ? parent.right : undefined
    clip: true

    FlyinPanelLogic {
        id: logic
        right_edge: root.app_width
        content_width: root.width - root.flying_handle_width
        handle_width: root.flying_handle_width
    }

    EscKeyHandler {
        item: root
        active: logic.esc_enabled
        onEsc_pressed: logic.on_esc_pressed()
    }

    RowLayout {
        id: flyin
        objectName: "flyin"
        // slide_x is in the parent's coordinates
        x: logic.slide_x - root.x
        width: root.width
        height: root.height
        spacing: 0

        FlyinHandle {
            id: handle
            objectName: "handle"
            readonly property Item holder_item: handle_holder
            Layout.preferredWidth: root.flying_handle_width
            Layout.preferredHeight: 100
            Layout.alignment: Qt.AlignVCenter
            onRelease: root.toggle()
            Item { id: handle_holder; anchors.fill: parent }
        }
        Rectangle {
            id: content_box
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.bg_light
        }
    }

    // Pointer activity over the sliding part keeps a scheduled hide away.
    HoverHandler {
        onPointChanged: {
            if (hovered && root.flyin_collide_point(point.position.x, point.position.y))
                logic.cancel_hide()
        }
    }
    PointHandler {
        onPointChanged: {
            if (active && root.flyin_collide_point(point.position.x, point.position.y))
                logic.cancel_hide()
        }
    }

    Component.onCompleted: {
        const added = []
        for (let i = 0; i < root.children_added.length; ++i)
            added.push(root.children_added[i])
        for (const w of added)
            root.add_widget(w)
    }
}
