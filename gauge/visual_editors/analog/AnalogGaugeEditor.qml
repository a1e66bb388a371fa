import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The analog gauge editor: the controls of the look on one side, the live preview with its test
// rows on the other (stacked while the editor is narrower than 1.2 x its height). Every control
// writes into the preview at once; nothing is stored until the tab's SAVE.
AnalogGaugeEditorLogic {
    id: root

    property bool show_grid: true
    readonly property bool stacked: width < 1.2 * height
    // The preview's look (one base64 layer for images), refreshed on every change.
    readonly property var look: gauge.visual_settings
    readonly property int range: Math.round(Number(look.angle_end) - Number(look.angle_start))
    property bool _syncing: false
    property var _menus: ({})

    // Every control shows the preview's values again (after a loading, a preset, a restore).
    signal resync()

    objectName: "analog_gauge_editor"
    preview: gauge

    function read(key, index, sub) {
        let v = root.look[key]
        if (index !== undefined && index >= 0)
            v = v ? v[index] : 0
        if (sub !== undefined && sub >= 0)
            v = v ? v[sub] : 0
        return v
    }
    function write(key, index, value, sub) {
        if (root._syncing)
            return
        if (index === undefined || index < 0)
            root.set_property(key, value)
        else
            root.set_list_entry(key, index, value, sub === undefined ? -1 : sub)
        root.resync()
    }
    function sync_all() {
        root._syncing = true
        root.resync()
        root._syncing = false
    }

    function restore_editor_settings(skip_confirmation, restore_gauge_preview) {
        const go = function() {
            scale_slider.value = 1.0
            background_file.file_path = ""
            needle_file.file_path = ""
            font_file.file_path = ""
            root.reset_editor_state(!!restore_gauge_preview)
            root.sync_all()
        }
        if (skip_confirmation) {
            go()
            return
        }
        Dialogs.confirm_popup("Confirm", "Restore visual settings to the old Analog Gauge style?",
                              function(confirmed) { if (confirmed) go() }, true, "CANCEL", "OK")
    }

    // The file selectors; the chooser answers on the main loop.
    function select_image(row) {
        FileChooser.open_file_browser("Import Image", false, root.import_folder("import_image_dir"),
                                      root.image_filters(), function(paths) { root.image_chosen(row, paths) })
    }
    function image_chosen(row, paths) {
        if (!paths || paths.length === 0 || !paths[0])
            return
        if (root.import_image(row.key, paths[0]))
            row.file_path = paths[0]
        root.sync_all()
    }
    function select_font(row) {
        FileChooser.open_file_browser("Import Font", false, root.import_folder("import_font_dir"),
                                      root.font_filters(), function(paths) { root.font_chosen(row, paths) })
    }
    function font_chosen(row, paths) {
        if (!paths || paths.length === 0 || !paths[0])
            return
        row.file_path = root.import_font(paths[0]) ? paths[0] : ""
        root.sync_all()
    }

    // A drop-down of a row, made on its first opening and kept.
    function open_menu(name, caller, texts, width_mult, apply) {
        let menu = root._menus[name]
        if (!menu) {
            menu = menu_component.createObject(Overlay.overlay, { "caller": caller, "width_mult": width_mult })
            menu.objectName = name + "_menu"
            const items = []
            for (let i = 0; i < texts.length; ++i) {
                const index = i
                const text = texts[i]
                items.push({ "viewclass": "OneLineListItem", "text": text, "height": 45,
                             "on_release": function() { apply(index, text); menu.dismiss(); root.sync_all() } })
            }
            menu.items = items
            root._menus[name] = menu
        }
        menu.open()
        return menu
    }
    function multiplier_names() {
        const out = []
        const items = root.multiplier_items()
        for (let i = 0; i < items.length; ++i)
            out.push(items[i][0])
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
        font.bold: true
    }
    component TickHeading: LeftSectionSeparator {
        width: parent ? parent.width : 0
        topPadding: 25
        bottomPadding: 6
        separator_color: Qt.rgba(1, 1, 1, 0.5)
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
            x: parent.width / 4 + 5
            width: parent.width * 3 / 4 - 5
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
        property int sub: -1
        property real factor: 100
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
            srow.value = Math.round(Number(root.read(srow.key, srow.index, srow.sub)) * srow.factor * 10) / 10
            root._syncing = was
        }
        onValueChanged: {
            if (root._syncing)
                return
            root.write(srow.key, srow.index, srow.factor === 1 ? srow.value : srow.value / srow.factor, srow.sub)
        }
        Connections { target: root; function onResync() { srow.sync() } }
        Component.onCompleted: srow.sync()
    }
    component SwitchRow: LabelSwitch {
        id: sw
        property string key: ""
        property var guard: null // a toast text when the switch may not be turned on now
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
            root.write(crow.key, crow.index, root.rgba_of(crow.selected_color))
        }
        Connections { target: root; function onResync() { crow.sync() } }
        Component.onCompleted: crow.sync()
    }
    component FileRow: FileSelector {
        property string key: ""
        width: parent ? parent.width : 0
        height: 40
        opacity: enabled ? 1 : 0.4
    }
    component TestRow: Item {
        id: trow
        property string label: ""
        property string right_text: ""
        property real right_margin: 15
        default property alias control: holder.data
        width: parent ? parent.width : 0
        height: 30
        FittedFieldLabel {
            x: 10
            width: 85
            height: parent.height
            text: trow.label
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
        }
        Item {
            id: holder
            x: 95
            width: parent.width - 95 - trow.right_margin - (trow.right_text.length > 0 ? 50 : 0)
            height: parent.height
        }
        Label {
            x: parent.width - trow.right_margin - 50
            width: 50
            height: parent.height
            visible: trow.right_text.length > 0
            text: trow.right_text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Math.min(15, 15 * 6 / Math.max(1, text.length))
        }
    }
    component ScrollPane: Flickable {
        id: pane
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        pressDelay: 150
        ScrollBar.vertical: ScrollBar { width: 10; policy: ScrollBar.AsNeeded; interactive: true }
        Rectangle {
            parent: pane
            anchors.fill: parent
            z: -1
            color: Qt.rgba(1, 1, 1, 0.05)
        }
        WheelHandler {
            onWheel: (event) => {
                const step = event.angleDelta.y / 120 * 75
                pane.contentY = Math.max(0, Math.min(pane.contentHeight - pane.height, pane.contentY - step))
            }
        }
    }

    // --- the two columns ---
    readonly property rect _settings_rect: root.stacked
        ? Qt.rect(5, 5, root.width - 10, (root.height - 10 - 15) * 0.6)
        : Qt.rect(5, 5, (root.width - 10 - 15) / 2, root.height - 10)
    readonly property rect _preview_rect: root.stacked
        ? Qt.rect(5, _settings_rect.y + _settings_rect.height + 15, root.width - 10,
                  root.height - 10 - _settings_rect.height - 15)
        : Qt.rect(_settings_rect.x + _settings_rect.width + 15, 5,
                  root.width - 10 - _settings_rect.width - 15, root.height - 10)

    Rectangle {
        objectName: "columns_divider"
        color: Qt.rgba(0.5, 0.5, 0.5, 1)
        x: root.stacked ? root._settings_rect.x : root._settings_rect.x + root._settings_rect.width + 6
        y: root.stacked ? root._settings_rect.y + root._settings_rect.height + 6 : root._settings_rect.y
        width: root.stacked ? root._settings_rect.width : 2
        height: root.stacked ? 2 : root._settings_rect.height
    }

    Item {
        id: settings_column
        objectName: "settings_column"
        x: root._settings_rect.x
        y: root._settings_rect.y
        width: root._settings_rect.width
        height: root._settings_rect.height

        Item {
            id: settings_header
            width: parent.width
            height: 25
            ToolButton {
                id: restore_button
                objectName: "restore_button"
                width: 25
                height: 25
                padding: 0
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
                x: restore_button.width
                width: parent.width - 2 * restore_button.width
                height: parent.height
                text: "Gauge Settings"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
        ScrollPane {
            id: controls_view
            objectName: "controls_view"
            y: settings_header.height + 5
            width: parent.width
            height: parent.height - y
            contentHeight: controls.height

            Column {
                id: controls
                objectName: "controls"
                x: 10
                width: controls_view.width - 25
                topPadding: 5
                bottomPadding: 25
                spacing: 5

                Heading { text: "Drawing Range"; first: true }
                SliderRow {
                    id: angle_start_row
                    objectName: "angle_start_row"
                    text: "angle start"; key: "angle_start"; factor: 1; max_text_length: 4
                    min_value: Math.max(-360, -360 + Number(root.look.angle_end))
                    max_value: Math.min(360, Number(root.look.angle_end) - 10)
                    onIncorrect_value_adjusted: (adjusted) => Toasts.toast(
                        "'angle start' must be at least 10° smaller than 'angle end'. Value adjusted to '" + adjusted + "'")
                }
                SliderRow {
                    id: angle_end_row
                    objectName: "angle_end_row"
                    text: "angle end"; key: "angle_end"; factor: 1; max_text_length: 4
                    min_value: Math.max(-360, Number(root.look.angle_start) + 10)
                    max_value: Number(root.look.angle_start) < 0 ? Math.min(360, 360 - Math.abs(Number(root.look.angle_start))) : 360
                    onIncorrect_value_adjusted: (adjusted) => Toasts.toast(
                        "'angle end' must be at least 10° greater than 'angle start'. Value adjusted to '" + adjusted + "'")
                }

                Heading { text: "Background" }
                FileRow {
                    id: background_file
                    objectName: "background_image_row"
                    text: "import image"
                    key: "background_encoded_image"
                    button_release_cb: function(row) { root.select_image(row) }
                }
                TextureSelector {
                    objectName: "background_texture_row"
                    width: parent.width
                    height: 40
                    text: "gradient image"
                    onSelected_textureChanged: if (selected_texture && !root._syncing) {
                        background_file.file_path = ""
                        root.write("background_encoded_image", -1, _get_encoded_texture())
                    }
                }
                ColorRow { objectName: "background_color_row"; text: "color"; key: "background_color" }
                SliderRow {
                    objectName: "extra_angle_row"
                    text: "extra side angles"; key: "extra_angle"; factor: 1
                    filter: "float"; slider_step: 0.5; decimal_places: 1; max_text_length: 5
                    max_value: Math.max(0, (360 - root.range) / 2)
                }

                Heading { text: "Ticks" }
                SliderRow {
                    objectName: "value_interval_row"
                    text: "value interval"; key: "major_ticks_value_interval"; factor: 1
                    min_value: 1; max_value: 10000; max_text_length: 5
                    enabled: !!root.look.show_major_ticks || !!root.look.show_label_markers
                }

                TickHeading { text: "Major Ticks" }
                SwitchRow {
                    objectName: "major_ticks_switch"
                    text: "enable"; key: "show_major_ticks"
                    after: function(on) { if (!on) root.write("show_minor_ticks", -1, false) }
                }
                ColorRow { text: "color"; key: "major_ticks_color"; enabled: !!root.look.show_major_ticks }
                SliderRow {
                    text: "offset"; key: "major_ticks_offset_pct"
                    max_value: Math.round((0.5 - Number(root.look.major_ticks_height_pct)) * 100)
                    enabled: !!root.look.show_major_ticks
                }
                SliderRow {
                    objectName: "major_ticks_width_row"
                    text: "width"; key: "major_ticks_width_pct"; min_value: 1; max_value: 50
                    enabled: !!root.look.show_major_ticks
                }
                SliderRow {
                    text: "length"; key: "major_ticks_height_pct"
                    max_value: Math.round((0.5 - Number(root.look.major_ticks_offset_pct)) * 100)
                    enabled: !!root.look.show_major_ticks
                }

                TickHeading { text: "Value Ticks" }
                SwitchRow { text: "enable"; key: "show_label_markers" }
                DropRow {
                    label: "multiplier value"
                    shown: root.multiplier_name(Number(root.look.channel_value_multiplier))
                    enabled: !!root.look.show_label_markers
                    onOpen_menu: (caller) => root.open_menu("multiplier", caller, root.multiplier_names(), 1.6,
                        function(i, text) { root.set_property("channel_value_multiplier", root.multiplier_items()[i][1]) })
                }
                FileRow {
                    id: font_file
                    objectName: "font_row"
                    text: "import font"
                    enabled: !!root.look.show_label_markers
                    button_release_cb: function(row) { root.select_font(row) }
                }
                ColorRow { text: "markers color"; key: "label_markers_color"; enabled: !!root.look.show_label_markers }
                SliderRow {
                    text: "offset"; key: "label_markers_offset_pct"
                    max_value: Math.max(0, Math.round((0.5 - Number(root.look.label_markers_font_size_pct) / 2) * 100))
                    enabled: !!root.look.show_label_markers
                }
                SliderRow {
                    text: "font size"; key: "label_markers_font_size_pct"; max_value: 50
                    enabled: !!root.look.show_label_markers
                }

                TickHeading { text: "Minor Ticks" }
                SwitchRow {
                    objectName: "minor_ticks_switch"
                    text: "enable"; key: "show_minor_ticks"
                    shown: function() { return !!root.look.show_major_ticks && !!root.look.show_minor_ticks }
                    guard: function() {
                        return root.look.show_major_ticks ? "" : "To display 'minor ticks' you need to enable 'major ticks'"
                    }
                }
                ColorRow { text: "color"; key: "minor_ticks_color"; enabled: !!root.look.show_minor_ticks }
                SliderRow {
                    text: "count"; key: "minor_ticks_count"; factor: 1
                    max_value: Math.floor(root.range / Math.max(1, gauge.major_ticks_count) / 2)
                    enabled: !!root.look.show_minor_ticks
                }
                SliderRow {
                    text: "offset"; key: "minor_ticks_offset_pct"
                    max_value: Math.round((0.5 - Number(root.look.minor_ticks_height_pct)) * 100)
                    enabled: !!root.look.show_minor_ticks
                }
                SliderRow {
                    text: "width"; key: "minor_ticks_width_pct"; min_value: 1; max_value: 50
                    enabled: !!root.look.show_minor_ticks
                }
                SliderRow {
                    text: "length"; key: "minor_ticks_height_pct"
                    max_value: Math.round((0.5 - Number(root.look.minor_ticks_offset_pct)) * 100)
                    enabled: !!root.look.show_minor_ticks
                }

                Heading { text: "Central Value Marker" }
                SwitchRow { text: "enable"; key: "show_central_value_label" }
                ColorRow { text: "marker color"; key: "central_markers_color"; index: 0; enabled: !!root.look.show_central_value_label }
                SliderRow { text: "offset x"; key: "central_markers_offsets_pct"; index: 0; sub: 0; max_value: 100; enabled: !!root.look.show_central_value_label }
                SliderRow { text: "offset y"; key: "central_markers_offsets_pct"; index: 0; sub: 1; max_value: 100; enabled: !!root.look.show_central_value_label }
                SliderRow { text: "font size"; key: "central_markers_font_size_pct"; index: 0; max_value: 25; enabled: !!root.look.show_central_value_label }

                Heading { text: "Channel Name" }
                SwitchRow {
                    text: "enable"; key: "show_central_channel_name"
                }
                SwitchRow {
                    text: "show unit label"; key: "show_central_channel_unit"
                    shown: function() { return !!root.look.show_central_channel_name && !!root.look.show_central_channel_unit }
                    guard: function() {
                        return root.look.show_central_channel_name ? "" : "The channel name needs to be enabled to display the unit"
                    }
                }
                ColorRow { text: "marker color"; key: "central_markers_color"; index: 1; enabled: !!root.look.show_central_channel_name }
                SliderRow { text: "offset x"; key: "central_markers_offsets_pct"; index: 1; sub: 0; max_value: 100; enabled: !!root.look.show_central_channel_name }
                SliderRow { text: "offset y"; key: "central_markers_offsets_pct"; index: 1; sub: 1; max_value: 100; enabled: !!root.look.show_central_channel_name }
                SliderRow { text: "font size"; key: "central_markers_font_size_pct"; index: 1; max_value: 25; enabled: !!root.look.show_central_channel_name }

                Heading { text: "Needle" }
                SwitchRow { objectName: "needle_switch"; text: "enable"; key: "show_needle" }
                FileRow {
                    id: needle_file
                    objectName: "needle_image_row"
                    text: "import image"
                    key: "needle_encoded_image"
                    enabled: !!root.look.show_needle
                    button_release_cb: function(row) { root.select_image(row) }
                }
                ColorRow { text: "color"; key: "needle_color"; enabled: !!root.look.show_needle }
                SliderRow { objectName: "needle_width_row"; text: "width"; key: "needle_size_pct"; index: 0; max_value: 100; enabled: !!root.look.show_needle }
                SliderRow { text: "length"; key: "needle_size_pct"; index: 1; max_value: 100; enabled: !!root.look.show_needle }
                SliderRow { text: "offset"; key: "needle_offset_pct"; min_value: -100; max_value: 100; max_text_length: 4; enabled: !!root.look.show_needle }

                Heading { text: "Sweep" }
                SwitchRow { text: "enable"; key: "show_sweep_line_drawing" }
                ColorRow { text: "primary color"; key: "sweep_line_properties"; index: 0; enabled: !!root.look.show_sweep_line_drawing }
                ColorRow { text: "secondary color"; key: "sweep_line_properties"; index: 1; enabled: !!root.look.show_sweep_line_drawing }
                SwitchRow {
                    text: "enable glow effect"; key: "sweep_line_properties"
                    enabled: !!root.look.show_sweep_line_drawing
                    shown: function() { return !!root.read("sweep_line_properties", 2) }
                    writer: function(on) { root.set_list_entry("sweep_line_properties", 2, on, -1) }
                }
                SliderRow {
                    objectName: "sweep_width_row"
                    text: "sweep width"; key: "sweep_line_properties"; index: 3; min_value: 1; max_value: 35
                    enabled: !!root.look.show_sweep_line_drawing
                }
                SliderRow {
                    text: "offset"; key: "sweep_line_properties"; index: 4; max_value: 75
                    enabled: !!root.look.show_sweep_line_drawing
                }

                Heading { text: "Channel Alert Element" }
                DropRow {
                    label: "alert target element"
                    shown: root.look.channel_alert_element || ""
                    onOpen_menu: (caller) => root.open_menu("alert", caller, ["background", "needle", "sweep"], 2.25,
                        function(i, text) { root.set_property("channel_alert_element", text) })
                }
            }
        }
    }

    Item {
        id: preview_column
        objectName: "preview_column"
        x: root._preview_rect.x
        y: root._preview_rect.y
        width: root._preview_rect.width
        height: root._preview_rect.height

        Item {
            id: preview_header
            width: parent.width
            height: 25
            Label {
                x: restore_button.width
                width: parent.width - 2 * restore_button.width
                height: parent.height
                text: "Preview"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            ToolButton {
                objectName: "grid_button"
                x: parent.width - width
                width: 25
                height: 25
                padding: 0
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
            y: preview_header.height + 6
            width: parent.width
            height: parent.height - y - tests_title.height - tests_view.height - 12
            clip: true
            readonly property real side: Math.min(width, height)
            property point center: Qt.point(width / 2, height / 2)
            onWidthChanged: center = Qt.point(width / 2, height / 2)
            onHeightChanged: center = Qt.point(width / 2, height / 2)

            Rectangle {
                objectName: "grid_square"
                color: root.show_grid ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
                width: preview_area.side
                height: preview_area.side
                x: preview_area.center.x - width / 2
                y: preview_area.center.y - height / 2
            }
            AnalogGauge {
                id: gauge
                objectName: "analog_gauge_preview"
                width: Math.max(50, preview_area.side * scale_slider.value)
                height: width
                x: preview_area.center.x - width / 2
                y: preview_area.center.y - height / 2
                onVisual_settingsChanged: if (!root._syncing) root.sync_all()
            }
            Rectangle {
                color: root.show_grid ? Qt.rgba(0, 0, 0, 0.5) : "transparent"
                width: 1.5
                height: preview_area.side
                x: preview_area.center.x - width / 2
                y: preview_area.center.y - height / 2
            }
            Rectangle {
                color: root.show_grid ? Qt.rgba(0, 0, 0, 0.5) : "transparent"
                width: preview_area.side
                height: 1.5
                x: preview_area.center.x - width / 2
                y: preview_area.center.y - height / 2
            }
            Rectangle {
                color: root.show_grid ? "white" : "transparent"
                width: 3
                height: 3
                radius: 1.5
                x: preview_area.center.x - 1.5
                y: preview_area.center.y - 1.5
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => preview_area.center = Qt.point(mouse.x, mouse.y)
                onPositionChanged: (mouse) => {
                    if (mouse.x >= 0 && mouse.y >= 0 && mouse.x <= width && mouse.y <= height)
                        preview_area.center = Qt.point(mouse.x, mouse.y)
                }
            }
        }

        CentralSectionSeparator {
            id: tests_title
            y: preview_area.y + preview_area.height + 6
            width: parent.width
            text: "Tests"
            font.bold: true
        }
        ScrollPane {
            id: tests_view
            objectName: "tests_view"
            y: tests_title.y + tests_title.height + 6
            width: parent.width
            height: parent.height * 0.5 - tests_title.height - 12
            contentHeight: tests.height

            Column {
                id: tests
                width: tests_view.width
                topPadding: 5
                bottomPadding: 15
                spacing: 10

                TestRow {
                    label: "current value"
                    // Read again whenever the value, the laps or the precision change it.
                    right_text: { root.current_value; return root.current_value_text() }
                    BetterMDSlider {
                        id: value_slider
                        objectName: "current_value_slider"
                        anchors.fill: parent
                        min: gauge.min_channel_value
                        max: gauge.max_channel_value
                        step: 0.1
                        onValueChanged: root.simulate_value(value)
                    }
                }
                TestRow {
                    label: "min value:"
                    right_margin: 40
                    Row {
                        anchors.fill: parent
                        spacing: 10
                        leftPadding: 8
                        BoundedNumericTextField {
                            objectName: "min_value_field"
                            width: parent.width * 0.4
                            height: 28
                            anchors.verticalCenter: parent.verticalCenter
                            topPadding: 0
                            bottomPadding: 0
                            verticalAlignment: TextInput.AlignVCenter
                            input_filter: "float"
                            min_value: -10000
                            max_value: gauge.max_channel_value
                            max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                            text: String(gauge.min_channel_value)
                            onTextChanged: if (text !== "" && text !== "-" && Number(text) !== gauge.min_channel_value)
                                root.set_preview_range(Number(text), gauge.max_channel_value)
                        }
                        Label {
                            text: "max value:"
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                        }
                        BoundedNumericTextField {
                            objectName: "max_value_field"
                            width: parent.width * 0.4
                            height: 28
                            anchors.verticalCenter: parent.verticalCenter
                            topPadding: 0
                            bottomPadding: 0
                            verticalAlignment: TextInput.AlignVCenter
                            input_filter: "float"
                            min_value: gauge.min_channel_value
                            max_value: 10000
                            max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                            text: String(gauge.max_channel_value)
                            onTextChanged: if (text !== "" && text !== "-" && Number(text) !== gauge.max_channel_value)
                                root.set_preview_range(gauge.min_channel_value, Number(text))
                        }
                    }
                }
                TestRow {
                    label: "precision"
                    right_text: String(Math.round(precision_slider.value))
                    BetterMDSlider {
                        id: precision_slider
                        anchors.fill: parent
                        min: 0; max: 5; step: 1
                        value_auto_adjust: false
                        onValueChanged: root.set_preview_precision(Math.round(value))
                    }
                }
                TestRow {
                    label: "scale"
                    right_text: scale_slider.value.toFixed(1)
                    BetterMDSlider {
                        id: scale_slider
                        objectName: "scale_slider"
                        anchors.fill: parent
                        min: 0.1; max: 2; step: 0.1
                        value: 1
                    }
                }
                TestRow {
                    label: "multiple selections"
                    right_text: String(Math.round(laps_slider.value))
                    BetterMDSlider {
                        id: laps_slider
                        objectName: "laps_slider"
                        anchors.fill: parent
                        min: 1; max: 4; step: 1
                        value: 1
                        onValueChanged: root.simulate_laps(Math.round(value))
                    }
                }
            }
        }
    }
}
