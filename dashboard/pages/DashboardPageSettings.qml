import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Dashboard
import Brimla.Theme

// The content of the "Dashboard Page Settings" dialog: the page's name and its aspect ratio.
ColumnLayout {
    id: root

    property string dashboard_page_name: ""
    // DEFAULT_DASHBOARD_ASPECT_RATIO: "unconstrained"
    readonly property string default_dashboard_aspect_ratio: "unconstrained"
    property string dashboard_aspect_ratio: default_dashboard_aspect_ratio
    readonly property alias name_field: name_field
    readonly property alias ratio_item: ratio_item
    property FixedMDDropdownMenu ratio_menu: null

    spacing: 30

    function open_ratio_menu() {
        if (!root.ratio_menu)
            root.ratio_menu = menu_component.createObject(root)
        root.ratio_menu.open()
    }

    Item { Layout.preferredHeight: 10 - root.spacing; Layout.fillWidth: true }

    TextField {
        id: name_field
        objectName: "dashboard_name"
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        placeholderText: "Dashboard Name"
        maximumLength: 25
        text: root.dashboard_page_name
        onTextEdited: root.dashboard_page_name = text
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.bottomMargin: 10
        // A quarter of the line, or the whole label where a quarter is too narrow for it.
        Label {
            objectName: "aspect_ratio_label"
            Layout.preferredWidth: Math.max(root.width / 4, implicitWidth)
            text: "Aspect ratio:"
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
        ItemDelegate {
            id: ratio_item
            objectName: "aspect_ratio_item"
            Layout.fillWidth: true
            font.pixelSize: 15
            text: AnalysisViewFactory.aspect_ratio_display_name(root.dashboard_aspect_ratio)
            onReleased: root.open_ratio_menu()
        }
    }

    // The two lines stay at the top.
    Item { Layout.fillHeight: true; Layout.fillWidth: true }

    Component {
        id: menu_component
        FixedMDDropdownMenu {
            id: menu
            caller: ratio_item
            position: "center"
            width_mult: 3 // whole units of 56 dp
            background_color: Theme.primary_dark
            items: AnalysisViewFactory.aspect_ratio_texts().map((text) => ({
                "viewclass": "OneLineListItem",
                "text": AnalysisViewFactory.aspect_ratio_display_name(text),
                "height": 45,
                "on_release": function() { root.dashboard_aspect_ratio = text; menu.dismiss() }
            }))
        }
    }
}
