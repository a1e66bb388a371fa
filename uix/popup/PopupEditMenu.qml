import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Theme

// Small corner panel of item rows with cancel and OK buttons; slides in 0.01 s after it is
// made and out again 10 s after it appeared, unless `hide` comes first.
Item {
    id: root

    readonly property real autohide_delay: 10.0
    readonly property real autoshow_delay: 0.01
    readonly property real base_popup_height: 70

    default property list<Item> popup_items
    property string name: ""
    property real popup_width: 200
    property real popup_height: root.base_popup_height + root._extra_height

    signal ok()
    signal cancel()

    property real _extra_height: 0
    // The popup that shows the panel above whatever popups are shown.
    readonly property alias carrier: carrier

    function add_item(item) {
        item.parent = container
        item.Layout.fillWidth = true
        const h = item.implicitHeight > 0 ? item.implicitHeight : item.height
        item.Layout.preferredHeight = h
        root._extra_height += h
    }
    function hide() {
        wait.stop()
        slide.slide_out()
    }
    function _name(text) {
        root.name = String(text).trim()
    }

    width: root.popup_width
    height: root.popup_height
    clip: true
    onParentChanged: {
        if (!root.parent)
            carrier.close()
    }

    CornerSlide {
        id: slide
        popup_width: root.popup_width
        popup_height: root.popup_height
        onSlid_out: {
            carrier.close()
            root.parent = null
        }
    }
    ClockTimer { id: wait; interval: root.autohide_delay; onTriggered: root.hide() }
    ClockTimer {
        id: autoshow
        interval: root.autoshow_delay
        onTriggered: {
            carrier.open()
            slide.slide_in()
            wait.restart()
        }
    }

    CornerMenuCarrier {
        id: carrier

        Rectangle {
            id: menu
            objectName: "menu"
            x: slide.offset_x
            y: slide.offset_y
            width: root.popup_width
            height: root.popup_height
            color: Qt.rgba(0.15, 0.15, 0.15, 0.8)

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 5
                spacing: 5

                ColumnLayout {
                    id: container
                    Layout.fillWidth: true
                    spacing: 5
                }
                Item { Layout.fillHeight: true }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    IconButton {
                        objectName: "cancel_button"
                        text: Icons.fa("times")
                        Layout.preferredWidth: 30
                        Layout.fillHeight: true
                        onPress: root.cancel()
                    }
                    Item { Layout.fillWidth: true }
                    IconButton {
                        objectName: "ok_button"
                        text: Icons.fa("check")
                        Layout.preferredWidth: 30
                        Layout.fillHeight: true
                        onPress: root.ok()
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        const items = []
        for (let i = 0; i < root.popup_items.length; ++i)
            items.push(root.popup_items[i])
        for (const item of items)
            root.add_item(item)
        autoshow.restart()
    }
}
