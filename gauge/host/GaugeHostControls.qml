import QtQuick
import Brimla.Uix
import Brimla.Gauge

// The floating controls of a gauge host above its gauge: the options panel at the top centre,
// and the gear menu, built on first use and kept.
Item {
    id: root

    property var host: null
    readonly property alias panel: options_panel
    property var menu: null

    // Items are the host's menu texts in order; each row closes the menu and tells the host.
    function open_menu(items) {
        if (!root.menu)
            root.menu = menu_component.createObject(root, { "items": root._menu_rows(items), "caller": options_panel })
        root.menu.open()
    }

    readonly property var _icons: ({
        "EDIT": "square-edit-outline",
        "DELETE": "trash-can-outline",
        "RAISE": "arrow-up",
        "LOWER": "arrow-down",
        "RAISE TO TOP": "format-vertical-align-top",
        "LOWER TO BOTTOM": "format-vertical-align-bottom"
    })

    function _menu_rows(items) {
        const rows = []
        for (const text of items) {
            const chosen = text
            rows.push({
                "viewclass": menu_row,
                "height": 50,
                "icon": root._icons[text] || "",
                "label_text": text,
                "on_release": function() {
                    if (root.menu)
                        root.menu.dismiss()
                    root.host.menu_item_chosen(chosen)
                }
            })
        }
        return rows
    }

    // At the top centre, moved aside by the host where a control laid over the page sits there.
    GaugeButtonsPanel {
        id: options_panel
        objectName: "options_panel"
        x: (root.width - width) / 2 + (root.host ? root.host.options_panel_offset.x : 0)
        y: root.host ? root.host.options_panel_offset.y : 0
        onOptions: root.host.open_customize_menu()
    }

    Component {
        id: menu_component
        FixedMDDropdownMenu {
            objectName: "customize_menu"
            width_mult: 4
            border_margin: 10
        }
    }

    Component {
        id: menu_row
        Item {
            id: row
            property string icon: ""
            property string label_text: ""
            signal release()
            HorizontalIconButton {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                icon: row.icon
                label_text: row.label_text
                onRelease: row.release()
            }
        }
    }
}
