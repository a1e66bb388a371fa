import QtQuick
import QtQuick.Layouts
import Brimla.Uix

// The unlocked part of the customization menu: a rule, then Add gauge, Settings and Remove,
// each calling its callback with the sub-panel.
ColumnLayout {
    id: root

    property var add_gauge_cb: null
    property var edit_dashboard_cb: null
    property var remove_dashboard_cb: null

    spacing: 0

    function _call(cb) {
        if (typeof cb === "function")
            cb(root)
    }

    HLineSeparator {}

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 10
        Layout.bottomMargin: 20 + 20 // the captions hang below the buttons
        spacing: 4 // 40 dp between the 40 dp icons, room for the captions

        VerticalIconButton {
            width: 76 // the caption is as wide as the button
            objectName: "add_gauge_button"
            label_text: "Add gauge"
            icon: "shape-circle-plus"
            onRelease: root._call(root.add_gauge_cb)
        }
        VerticalIconButton {
            width: 76 // the caption is as wide as the button
            objectName: "edit_dashboard_button"
            label_text: "Settings"
            icon: "lead-pencil"
            onRelease: root._call(root.edit_dashboard_cb)
        }
        VerticalIconButton {
            width: 76 // the caption is as wide as the button
            objectName: "remove_dashboard_button"
            label_text: "Remove"
            icon: "card-remove-outline"
            onRelease: root._call(root.remove_dashboard_cb)
        }
    }
}
