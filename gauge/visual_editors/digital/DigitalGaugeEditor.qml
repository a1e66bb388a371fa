import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The digital gauge editor: the controls of the look on one side, the live preview with its test
// rows on the other (stacked when the editor is narrower than 1.2 x its height). Every control
// writes into the preview at once; nothing is stored until the tab's SAVE.
DigitalGaugeEditorLogic {
    id: root

    property bool show_grid: true
    readonly property bool stacked: width < 1.2 * height
    // The preview's look (one base64 layer for images), refreshed on every change.
    readonly property var look: gauge.visual_settings
    property bool _syncing: false
    property var _menus: ({})

    // Every control shows the preview's values again (after a loading, a preset, a restore).
    signal resync()

    objectName: "digital_gauge_editor"
    preview: gauge

    function read(key, index) {
        const v = root.look[key]
        return index === undefined || index < 0 ? v : (v ? v[index] : 0)
    }
    function write(key, index, value) {
        if (root._syncing)
            return
        if (index === undefined || index < 0)
            root.set_property(key, value)
        else
            root.set_list_entry(key, index, value)
        root.resync()
    }
    function sync_all() {
        root._syncing = true
        root.resync()
        root._syncing = false
    }

    // The restore button, and the tab's loading: both scale sliders back to 1; with
    // restore_gauge_preview the preview shows the legacy look.
    function restore_editor_settings(skip_confirmation, restore_gauge_preview) {
        const go = function() {
            scale_x.value = 1.0
            scale_y.value = 1.0
            root.reset_editor_state(!!restore_gauge_preview)
            root.sync_all()
        }
        if (skip_confirmation) {
            go()
            return
        }
        Dialogs.confirm_popup("Confirm", "Restore visual settings to the old Digital Gauge style?",
                              function(confirmed) { if (confirmed) go() }, true, "CANCEL", "OK")
    }

    // A drop-down menu, made on its first opening and kept; each opening anchors it on the
    // caller's item (the one position menu serves both position rows).
    function _open_menu(name, caller, texts, width_mult, apply) {
        let menu = root._menus[name]
        if (!menu) {
            menu = menu_component.createObject(Overlay.overlay, { "caller": caller, "width_mult": width_mult })
            menu.objectName = name + "_menu"
            root._menus[name] = menu
        }
        menu.caller = caller
        const items = []
        for (let i = 0; i < texts.length; ++i) {
            const text = texts[i]
            items.push({ "viewclass": "OneLineListItem", "text": text, "height": 45,
                         "on_release": function() { apply(i, text); menu.dismiss(); root.sync_all() } })
        }
        menu.items = items
        menu.open()
        return menu
    }
    function _names(pairs) {
        const out = []
        for (let i = 0; i < pairs.length; ++i)
            out.push(pairs[i][0])
        return out
    }

    Component {
        id: menu_component
        FixedMDDropdownMenu {
            position: "center"
            background_color: Theme.primary_dark
        }
    }

    // --- rows ---
    component Heading: CentralSectionSeparator {
        property bool first: false
        width: parent ? parent.width : 0
        topPadding: first ? 6 : 25
        bottomPadding: 6
        height: implicitHeight
        font.bold: true
    }
    component DropRow: Item {
        id: drop
        property string label: ""
        property string shown: ""
        signal open_menu(Item caller)
        width: parent ? parent.width : 0
        height: 40
        opacity: enabled ? 1 : 0.4
        Label {
            width: parent.width / 4
            height: parent.height
            text: drop.label
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Button {
            objectName: "dropdown_" + drop.label.replace(/ /g, "_")
            x: parent.width / 4
            width: parent.width * 3 / 4
            height: parent.height
            text: drop.shown
            flat: true
            contentItem: Label {
                text: drop.shown + "  " + Icons.mdi("menu-down")
                textFormat: Text.PlainText
                font.family: Fonts.mdi_family
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            onClicked: drop.open_menu(this)
        }
    }
    component SliderRow: SliderInputControl {
        id: srow
        property string key: ""
        property int index: -1
        property real factor: 100
        property var reader: null
        property var writer: null
        width: parent ? parent.width : 0
        height: 40
        filter: "int"
        slider_step: 1
        max_text_length: 3
        size_hints_x: [0.3, 0.5, 0.2]
        opacity: enabled ? 1 : 0.4
        function sync() {
            const was = root._syncing
            root._syncing = true
            srow.value = srow.reader ? srow.reader() : Math.round(Number(root.read(srow.key, srow.index)) * srow.factor)
            root._syncing = was
        }
        onValueChanged: {
            if (root._syncing)
                return
            if (srow.writer)
                srow.writer(srow.value)
            else
                root.write(srow.key, srow.index, srow.value / srow.factor)
        }
        Connections { target: root; function onResync() { srow.sync() } }
        Component.onCompleted: srow.sync()
    }
    component SwitchRow: LabelSwitch {
        id: sw
        property string key: ""
        property var guard: null // answers a toast text when the switch may not be turned on
        property var shown: null // what the switch shows (the key's value by default)
        property var after: null
        property var writer: null
        width: parent ? parent.width : 0
        height: 40
        opacity: enabled ? 1 : 0.4
        function sync() {
            const was = root._syncing
            root._syncing = true
            sw.active = sw.shown ? sw.shown() : !!root.look[sw.key]
            root._syncing = was
        }
        onActiveChanged: {
            if (root._syncing)
                return
            const refusal = sw.guard ? sw.guard() : ""
            if (refusal) {
                Toasts.toast(refusal)
                sw.sync()
                return
            }
            if (sw.writer)
                sw.writer(sw.active)
            else
                root.write(sw.key, -1, sw.active)
            if (sw.after)
                sw.after(sw.active)
            root.sync_all()
        }
        Connections { target: root; function onResync() { sw.sync() } }
        Component.onCompleted: sw.sync()
    }
    component ColorRow: ColorSelector {
        id: crow
        property string key: ""
        property int index: -1
        width: parent ? parent.width : 0
        height: 40
        opacity: enabled ? 1 : 0.4
        function sync() {
            const was = root._syncing
            root._syncing = true
            crow.selected_color = root.color_of(root.read(crow.key, crow.index))
            root._syncing = was
        }
        onSelected_colorChanged: {
            if (root._syncing)
                return
            const c = crow.selected_color
            root.write(crow.key, crow.index, [c.r, c.g, c.b, c.a])
        }
        Connections { target: root; function onResync() { crow.sync() } }
        Component.onCompleted: crow.sync()
    }
    component TestRow: Item {
        id: trow
        property string label: ""
        property string right_text: ""
        default property alias control: holder.data
        width: parent ? parent.width : 0
        height: 30
        Label {
            width: 85
            height: parent.height
            text: trow.label
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Item {
            id: holder
            x: 85
            width: parent.width - 85 - 50
            height: parent.height
        }
        Label {
            x: parent.width - 50
            width: 50
            height: parent.height
            text: trow.right_text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Math.min(15, 15 / Math.max(1, text.length / 6))
        }
    }

    // --- the two sides ---
    readonly property rect _settings_rect: root.stacked
        ? Qt.rect(5, 5, root.width - 10, (root.height - 10) * 0.6)
        : Qt.rect(5, 5, (root.width - 10) * 0.45, root.height - 10)
    readonly property rect _preview_rect: root.stacked
        ? Qt.rect(5, _settings_rect.y + _settings_rect.height + 15, root.width - 10,
                  root.height - 10 - _settings_rect.height - 15)
        : Qt.rect(_settings_rect.x + _settings_rect.width + 15, 5,
                  root.width - 10 - _settings_rect.width - 15, root.height - 10)

    Rectangle {
        objectName: "sides_separator"
        color: Qt.rgba(0.5, 0.5, 0.5, 1)
        x: root.stacked ? root._settings_rect.x : root._settings_rect.x + root._settings_rect.width + 6
        y: root.stacked ? root._settings_rect.y + root._settings_rect.height + 6 : root._settings_rect.y
        width: root.stacked ? root._settings_rect.width : 2
        height: root.stacked ? 2 : root._settings_rect.height
    }

    Item {
        id: settings_side
        objectName: "settings_side"
        x: root._settings_rect.x
        y: root._settings_rect.y
        width: root._settings_rect.width
        height: root._settings_rect.height

        RowLayout {
            id: settings_header
            width: parent.width
            height: 25
            spacing: 5
            ToolButton {
                objectName: "restore_button"
                Layout.preferredWidth: 25
                Layout.preferredHeight: 25
                contentItem: Label {
                    text: Icons.mdi("restore")
                    font.family: Fonts.mdi_family
                    font.pixelSize: 20
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: root.restore_editor_settings(false, true)
            }
            Label {
                text: "Gauge Settings"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }

        Rectangle {
            anchors.fill: controls_view
            color: Qt.rgba(1, 1, 1, 0.05)
        }
        Flickable {
            id: controls_view
            objectName: "controls_view"
            anchors.top: settings_header.bottom
            anchors.topMargin: 5
            width: parent.width
            height: parent.height - settings_header.height - 5
            contentHeight: controls.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { width: 10; policy: ScrollBar.AsNeeded }
            WheelHandler {
                onWheel: (event) => {
                    const step = event.angleDelta.y / 120 * 75
                    controls_view.contentY = Math.max(0, Math.min(controls_view.contentHeight - controls_view.height,
                                                                  controls_view.contentY - step))
                }
            }

            Column {
                id: controls
                objectName: "controls"
                x: 10
                width: controls_view.width - 25
                topPadding: 5
                bottomPadding: 25
                spacing: 5

                Heading { text: "Background"; first: true }
                TextureSelector {
                    objectName: "background_texture_row"
                    width: parent.width
                    text: "gradient image"
                    onSelected_textureChanged: if (selected_texture) root.write("background_encoded_image", -1, _get_encoded_texture())
                }
                ColorRow { objectName: "background_color_row"; text: "color"; key: "background_color" }
                SliderRow { objectName: "corner_radius_row"; text: "corner radius"; key: "corner_radius_pct"; max_value: 100 }

                Heading { text: "Outline"; first: true }
                SwitchRow { objectName: "outline_switch"; text: "enable"; key: "show_outline" }
                SliderRow {
                    objectName: "outline_thickness_row"
                    text: "thickness"; key: "outline_thickness_pct"; max_value: 50
                    enabled: !!root.look.show_outline
                }
                ColorRow { text: "color"; key: "outline_color"; enabled: !!root.look.show_outline }

                Heading { text: "Channel Value" }
                ColorRow { objectName: "value_color_row"; text: "color"; key: "channel_labels_colors"; index: 0 }
                SliderRow {
                    objectName: "value_font_size_row"
                    text: "font size"; key: "channel_labels_font_size_pct"; index: 0; max_value: 100
                }

                Heading { text: "Channel Name" }
                SwitchRow { objectName: "name_switch"; text: "enable"; key: "show_channel_name" }
                ColorRow { text: "color"; key: "channel_labels_colors"; index: 1; enabled: !!root.look.show_channel_name }
                SliderRow {
                    text: "font size"; key: "channel_labels_font_size_pct"; index: 1; max_value: 50
                    enabled: !!root.look.show_channel_name
                }
                DropRow {
                    objectName: "name_position_row"
                    label: "position"
                    shown: root.look.channel_name_position || ""
                    enabled: !!root.look.show_channel_name
                    onOpen_menu: (caller) => root._open_menu("position", caller, ["top", "bottom"], 2.25,
                                                            function(i, text) { root.set_property("channel_name_position", text) })
                }

                Heading { text: "Channel Unit" }
                SwitchRow { objectName: "unit_switch"; text: "enable"; key: "show_channel_unit" }
                ColorRow { text: "color"; key: "channel_labels_colors"; index: 2; enabled: !!root.look.show_channel_unit }
                SliderRow {
                    text: "font size"; key: "channel_labels_font_size_pct"; index: 2; max_value: 50
                    enabled: !!root.look.show_channel_unit
                }
                DropRow {
                    objectName: "unit_position_row"
                    label: "position"
                    shown: root.look.channel_unit_position || ""
                    enabled: !!root.look.show_channel_unit
                    onOpen_menu: (caller) => root._open_menu("position", caller, ["top", "bottom"], 2.25,
                                                            function(i, text) { root.set_property("channel_unit_position", text) })
                }

                Heading { text: "Multiple Selections Grouping" }
                DropRow {
                    objectName: "grouping_row"
                    label: "gauge grouping layout"
                    shown: root.grouping_name(root.look.gauge_grouping_layout)
                    onOpen_menu: (caller) => root._open_menu("grouping", caller, root._names(root.grouping_items()), 3,
                                                            function(i, text) { root.set_property("gauge_grouping_layout", root.grouping_items()[i][1]) })
                }

                Heading { text: "Channel Alert Element" }
                DropRow {
                    objectName: "alert_element_row"
                    label: "alert target element"
                    shown: root.look.channel_alert_element || ""
                    onOpen_menu: (caller) => root._open_menu("alert", caller, ["background", "outline", "channel_value"], 2.25,
                                                            function(i, text) { root.set_property("channel_alert_element", text) })
                }
            }
        }
    }

    Item {
        id: preview_side
        objectName: "preview_side"
        x: root._preview_rect.x
        y: root._preview_rect.y
        width: root._preview_rect.width
        height: root._preview_rect.height

        RowLayout {
            id: preview_header
            width: parent.width
            height: 25
            Label {
                text: "Preview"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "grid_button"
                Layout.preferredWidth: 25
                Layout.preferredHeight: 25
                contentItem: Label {
                    text: Icons.mdi(root.show_grid ? "grid-large" : "grid-off")
                    font.family: Fonts.mdi_family
                    font.pixelSize: 20
                    color: root.show_grid ? "white" : Qt.rgba(1, 1, 1, 0.5)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: root.show_grid = !root.show_grid
            }
        }

        Item {
            id: preview_area
            objectName: "preview_area"
            anchors.top: preview_header.bottom
            anchors.topMargin: 5
            width: parent.width
            height: (parent.height - preview_header.height - 5) / 2 - 30
            clip: true

            // The preview fills the area until a scale slider sets a side to
            // min(area width, area height) x its value.
            property real scaled_w: -1
            property real scaled_h: -1
            readonly property real min_side: Math.min(width, height)
            property point center: Qt.point(width / 2, height / 2)
            onWidthChanged: center = Qt.point(width / 2, height / 2)
            onHeightChanged: center = Qt.point(width / 2, height / 2)

            Rectangle {
                visible: root.show_grid
                color: Qt.rgba(1, 1, 1, 0.15)
                x: gauge.x
                y: gauge.y
                width: gauge.width
                height: gauge.height
            }
            DigitalGauge {
                id: gauge
                objectName: "digital_gauge_preview"
                width: Math.max(50, preview_area.scaled_w < 0 ? preview_area.width : preview_area.scaled_w)
                height: Math.max(50, preview_area.scaled_h < 0 ? preview_area.height : preview_area.scaled_h)
                x: preview_area.center.x - width / 2
                y: preview_area.center.y - height / 2
                onVisual_settingsChanged: if (!root._syncing) root.sync_all()
            }
            Rectangle {
                visible: root.show_grid
                color: Qt.rgba(0, 0, 0, 0.5)
                x: gauge.x + gauge.width / 2 - 0.75
                y: gauge.y
                width: 1.5
                height: gauge.height
            }
            Rectangle {
                visible: root.show_grid
                color: Qt.rgba(0, 0, 0, 0.5)
                x: gauge.x
                y: gauge.y + gauge.height / 2 - 0.75
                width: gauge.width
                height: 1.5
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPositionChanged: (mouse) => { if (pressed) preview_area.center = Qt.point(mouse.x, mouse.y) }
            }
        }

        LeftSectionSeparator {
            id: tests_heading
            anchors.top: preview_area.bottom
            anchors.topMargin: 5
            width: parent.width
            text: "Tests"
            font.bold: true
        }
        Rectangle {
            anchors.fill: tests_view
            color: Qt.rgba(1, 1, 1, 0.05)
        }
        Flickable {
            id: tests_view
            objectName: "tests_view"
            anchors.top: tests_heading.bottom
            anchors.topMargin: 5
            width: parent.width
            height: parent.height - preview_header.height - preview_area.height - tests_heading.height - 15
            contentHeight: tests.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { width: 10; policy: ScrollBar.AsNeeded }

            Column {
                id: tests
                x: 10
                width: tests_view.width - 25
                spacing: 5
                topPadding: 5
                bottomPadding: 10

                TestRow {
                    label: "current value"
                    right_text: Number(current_value.value).toFixed(Math.max(0, Math.min(5, Number(gauge.precision) || 0)))
                    BetterMDSlider {
                        id: current_value
                        objectName: "current_value_slider"
                        anchors.fill: parent
                        min: gauge.minval
                        max: gauge.maxval
                        step: 0.1
                        value_auto_adjust: true
                        onValueChanged: root._simulate_value_update(value)
                    }
                }
                TestRow {
                    label: "min value:"
                    BoundedNumericTextField {
                        objectName: "min_value_field"
                        width: parent.width * 0.4
                        height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        input_filter: "float"
                        min_value: -10000
                        max_value: gauge.maxval
                        max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                        text: String(gauge.minval)
                        onTextEdited: if (text !== "" && text !== "-") root.set_preview_range(text, gauge.maxval)
                    }
                }
                TestRow {
                    label: "max value:"
                    BoundedNumericTextField {
                        objectName: "max_value_field"
                        width: parent.width * 0.4
                        height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        input_filter: "float"
                        min_value: gauge.minval
                        max_value: 10000
                        max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                        text: String(gauge.maxval)
                        onTextEdited: if (text !== "" && text !== "-") root.set_preview_range(gauge.minval, text)
                    }
                }
                TestRow {
                    label: "precision"
                    right_text: String(Math.round(precision_slider.value))
                    BetterMDSlider {
                        id: precision_slider
                        anchors.fill: parent
                        min: 0
                        max: 5
                        step: 1
                        value: Number(gauge.precision) || 0
                        onMoved: root.set_preview_precision(Math.round(value), current_value.value)
                    }
                }
                TestRow {
                    label: "scale x"
                    right_text: Number(scale_x.value).toFixed(1)
                    BetterMDSlider {
                        id: scale_x
                        objectName: "scale_x_slider"
                        anchors.fill: parent
                        min: 0.1
                        max: 2
                        step: 0.1
                        value: 1
                        onValueChanged: preview_area.scaled_w = preview_area.min_side * value
                    }
                }
                TestRow {
                    label: "scale y"
                    right_text: Number(scale_y.value).toFixed(1)
                    BetterMDSlider {
                        id: scale_y
                        objectName: "scale_y_slider"
                        anchors.fill: parent
                        min: 0.1
                        max: 2
                        step: 0.1
                        value: 1
                        onValueChanged: preview_area.scaled_h = preview_area.min_side * value
                    }
                }
                TestRow {
                    label: "multiple selections"
                    right_text: String(Math.round(laps_slider.value))
                    BetterMDSlider {
                        id: laps_slider
                        objectName: "multiple_selections_slider"
                        anchors.fill: parent
                        min: 1
                        max: 4
                        step: 1
                        value: 1
                        onMoved: root._simulate_active_laps(Math.round(value))
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        root._simulate_active_laps(1)
        root.sync_all()
    }
}
