import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// Corner menu of selectable rows: slides in 0.01 s after it is made, hides itself 10 s after
// the pointer last moved over it (2 s after hide_soon), slides out and leaves its parent.
Item {
    id: root

    readonly property real autohide_delay: 10.0
    readonly property real short_autohide_delay: 2.0
    readonly property real autoshow_delay: 0.01
    readonly property real base_popup_height: 20

    default property list<Item> popup_items
    property real popup_width: 400
    property real popup_height: root.base_popup_height
    readonly property bool is_active: root.parent !== null
    // The popup that shows the panel above whatever popups are shown.
    readonly property alias carrier: carrier

    signal dismissed()

    function _items_height() {
        let h = 0
        for (let i = 0; i < root.popup_items.length; ++i)
            h += root.popup_items[i].implicitHeight
        return h
    }

    function show() {
        carrier.open()
        slide.slide_in()
        long_wait.restart()
    }
    function hide() {
        long_wait.stop()
        short_wait.stop()
        slide.slide_out()
    }
    function hide_soon() {
        short_wait.restart()
    }
    function update_height() {
        // The top edge stays where it is; the menu grows or shrinks below it.
        root.popup_height = root.base_popup_height + root._items_height()
    }

    width: root.popup_width
    height: root.popup_height
    clip: true

    onParentChanged: {
        long_wait.stop()
        short_wait.stop()
        if (!root.parent)
            carrier.close()
    }

    CornerSlide {
        id: slide
        popup_width: root.popup_width
        popup_height: root.popup_height
        onSlid_out: {
            carrier.close()
            root.dismissed()
            root.parent = null
        }
    }
    ClockTimer { id: long_wait; interval: root.autohide_delay; onTriggered: root.hide() }
    ClockTimer { id: short_wait; interval: root.short_autohide_delay; onTriggered: root.hide() }
    ClockTimer { id: autoshow; interval: root.autoshow_delay; onTriggered: root.show() }

    CornerMenuCarrier {
        id: carrier

        HoverHandler {
            enabled: root.is_active
            onPointChanged: {
                if (!hovered)
                    return
                short_wait.stop()
                long_wait.restart()
            }
        }

        Rectangle {
            id: menu
            objectName: "menu"
            x: slide.offset_x
            y: slide.offset_y
            width: root.popup_width
            height: root.popup_height
            color: Qt.rgba(0.15, 0.15, 0.15, 0.8)

            ColumnLayout {
                id: container
                anchors.fill: parent
                anchors.margins: 5
                spacing: 5
            }
        }
    }

    Component.onCompleted: {
        for (let i = 0; i < root.popup_items.length; ++i) {
            const item = root.popup_items[i]
            item.parent = container
            item.Layout.fillWidth = true
            item.Layout.preferredHeight = item.implicitHeight
        }
        root.update_height()
        autoshow.restart()
    }
}
