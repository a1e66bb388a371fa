import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The linear gauge editor: the controls of every entry of the look on one side, the live
// preview with its test rows on the other (stacked when the editor is narrower than 1.2 x its
// height). Every control writes into the preview at once; nothing is stored until the tab's
// SAVE.
LinearGaugeEditorLogic {
    id: root

    property bool show_grid: true
    readonly property bool stacked: width < 1.2 * height
    // The preview's look (one base64 layer for images), refreshed on every change.
    readonly property var look: gauge.visual_settings
    readonly property bool vertical: look.orientation === "vertical"
    property bool _syncing: false
    property var _menus: ({})

    // Every control shows the preview's values again (after a loading, a preset, a restore).
    signal resync()

    objectName: "linear_gauge_editor"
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

    // The tab's loading: the scale sliders back to 1 and the file rows emptied.
    function restore_editor_settings(skip_confirmation, restore_gauge_preview) {
        const go = function() {
            scale_x.value = 1.0
            scale_y.value = 1.0
            background_file.file_path = ""
            needle_file.file_path = ""
            mask_file.file_path = ""
            font_file.file_path = ""
            root.reset_editor_state(!!restore_gauge_preview)
            root.sync_all()
        }
        if (skip_confirmation) {
            go()
            return
        }
        Dialogs.confirm_popup("Confirm", "Restore visual settings to the old Linear Gauge style?",
                              function(confirmed) { if (confirmed) go() }, true, "CANCEL", "OK")
    }

    function _select_image(row) {
        FileChooser.open_file_browser("Import Image", false, root.import_folder("import_image_dir"),
                                      root.image_filters(), function(paths) {
            if (!paths || paths.length === 0)
                return
            if (root.import_image(row.key, paths[0]))
                row.file_path = paths[0]
            root.sync_all()
        })
    }
    function _select_font(row) {
        FileChooser.open_file_browser("Import Font", false, root.import_folder("import_font_dir"),
                                      root.font_filters(), function(paths) {
            if (!paths || paths.length === 0)
                return
            row.file_path = root.import_font(paths[0]) ? paths[0] : ""
            root.sync_all()
        })
    }

    // A drop-down menu of a row, made once per editor (the direction menu's rows anew at
    // every opening, for the current orientation).
    function _open_menu(name, caller, texts, width_mult, apply) {
        let menu = root._menus[name]
        if (!menu) {
            menu = menu_component.createObject(Overlay.overlay, { "caller": caller, "width_mult": width_mult })
            menu.objectName = name + "_menu"
            root._menus[name] = menu
        }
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
    component Heading: LeftSectionSeparator {
        property bool first: false
        width: parent ? parent.width : 0
        topPadding: first ? 0 : 25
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
            contentItem: Row {
                spacing: 4
                Label {
                    text: drop.shown
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: Icons.mdi("menu-down")
                    font.family: Fonts.mdi_family
                    font.pixelSize: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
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

                Heading { text: "Displacement"; first: true }
                DropRow {
                    label: "orientation"
                    shown: root.look.orientation || ""
                    onOpen_menu: (caller) => root._open_menu("orientation", caller, ["horizontal", "vertical"], 2.25,
                                                            function(i, text) { root.set_orientation(text) })
                }
                DropRow {
                    label: "movement direction"
                    shown: root.look.movement_direction || ""
                    onOpen_menu: (caller) => root._open_menu("direction", caller, root.movement_directions(), 2.25,
                                                            function(i, text) { root.set_property("movement_direction", text) })
                }

                Heading { text: "Background"; first: true }
                FileRow {
                    id: background_file
                    objectName: "background_image_row"
                    text: "import image"
                    key: "background_encoded_image"
                    button_release_cb: function(row) { root._select_image(row) }
                }
                ColorRow { text: "color"; key: "background_color" }
                TextureSelector {
                    objectName: "background_texture_row"
                    width: parent.width
                    text: "gradient image"
                    onSelected_textureChanged: if (selected_texture) root.write("background_encoded_image", -1, _get_encoded_texture())
                }

                Heading { text: "Custom font"; first: true }
                FileRow {
                    id: font_file
                    objectName: "font_row"
                    text: "import font"
                    key: "label_markers_font_name"
                    button_release_cb: function(row) { root._select_font(row) }
                }

                Heading { text: "Ticks" }
                SliderRow {
                    objectName: "value_interval_row"
                    text: "value interval"
                    key: "major_ticks_value_interval"
                    factor: 1
                    min_value: 1
                    max_value: 10000
                    max_text_length: 5
                    enabled: !!root.look.show_major_ticks || !!root.look.show_label_markers
                }

                Heading { text: "Major Ticks" }
                SwitchRow {
                    objectName: "major_ticks_switch"
                    text: "enable"
                    key: "show_major_ticks"
                    after: function(on) { if (!on) root.write("show_minor_ticks", -1, false) }
                }
                ColorRow { text: "color"; key: "major_ticks_color"; enabled: !!root.look.show_major_ticks }
                SliderRow {
                    text: "offset"; key: "major_ticks_offset_pct"
                    max_value: Math.round((1 - Number(root.look.major_ticks_length_pct)) * 100)
                    enabled: !!root.look.show_major_ticks
                }
                SliderRow {
                    text: "thickness"; key: "major_ticks_thickness_pct"
                    max_value: Math.floor(100 / Math.max(1, gauge.major_ticks_count) * 2)
                    enabled: !!root.look.show_major_ticks
                }
                SliderRow {
                    objectName: "major_ticks_length_row"
                    text: "length"; key: "major_ticks_length_pct"
                    max_value: Math.round((1 - Number(root.look.major_ticks_offset_pct)) * 100)
                    enabled: !!root.look.show_major_ticks
                }

                Heading { text: "Value Ticks" }
                SwitchRow { text: "enable"; key: "show_label_markers" }
                DropRow {
                    label: "multiplier value"
                    shown: root.multiplier_name(Number(root.look.channel_value_multiplier))
                    enabled: !!root.look.show_label_markers
                    onOpen_menu: (caller) => root._open_menu("multiplier", caller, root._names(root.multiplier_items()), 1.6,
                                                            function(i, text) { root.set_property("channel_value_multiplier", root.multiplier_items()[i][1]) })
                }
                ColorRow { text: "markers color"; key: "label_markers_color"; enabled: !!root.look.show_label_markers }
                SliderRow { text: "offset"; key: "label_markers_offset_pct"; max_value: 100; enabled: !!root.look.show_label_markers }
                SliderRow { text: "font size"; key: "label_markers_font_size_pct"; max_value: 50; enabled: !!root.look.show_label_markers }

                Heading { text: "Minor Ticks" }
                SwitchRow {
                    objectName: "minor_ticks_switch"
                    text: "enable"
                    key: "show_minor_ticks"
                    shown: function() { return !!root.look.show_major_ticks && !!root.look.show_minor_ticks }
                    guard: function() {
                        return root.look.show_major_ticks ? "" : "To display 'minor ticks' you need to enable 'major ticks'"
                    }
                }
                ColorRow { text: "color"; key: "minor_ticks_color"; enabled: !!root.look.show_minor_ticks }
                SliderRow {
                    text: "count"; key: "minor_ticks_count"; factor: 1
                    max_value: Math.floor(100 / Math.max(1, gauge.major_ticks_count))
                    enabled: !!root.look.show_minor_ticks
                }
                SliderRow {
                    text: "offset"; key: "minor_ticks_offset_pct"
                    max_value: Math.round((1 - Number(root.look.minor_ticks_length_pct)) * 100)
                    enabled: !!root.look.show_minor_ticks
                }
                SliderRow { text: "thickness"; key: "minor_ticks_thickness_pct"; max_value: 50; enabled: !!root.look.show_minor_ticks }
                SliderRow {
                    text: "length"; key: "minor_ticks_length_pct"
                    max_value: Math.round((1 - Number(root.look.minor_ticks_offset_pct)) * 100)
                    enabled: !!root.look.show_minor_ticks
                }

                Heading { text: "Central Value Marker" }
                SwitchRow { text: "enable"; key: "show_central_value_label" }
                ColorRow { text: "marker color"; key: "central_markers_color"; index: 0; enabled: !!root.look.show_central_value_label }
                SliderRow {
                    objectName: "value_offset_x_row"
                    text: "offset x"; max_value: 100; enabled: !!root.look.show_central_value_label
                    reader: function() { return Math.round(root.central_offset(0, 0)) }
                    writer: function(v) { root.set_central_offset(0, 0, v); root.resync() }
                }
                SliderRow {
                    objectName: "value_offset_y_row"
                    text: "offset y"; max_value: 100; enabled: !!root.look.show_central_value_label
                    reader: function() { return Math.round(root.central_offset(0, 1)) }
                    writer: function(v) { root.set_central_offset(0, 1, v); root.resync() }
                }
                SliderRow {
                    text: "font size"; key: "central_markers_font_size_pct"; index: 0; max_value: 50
                    enabled: !!root.look.show_central_value_label
                }

                Heading { text: "Channel Name" }
                SwitchRow {
                    text: "enable"
                    key: "show_central_channel_name"
                    after: function(on) { if (!on) root.write("show_central_channel_unit", -1, false) }
                }
                SwitchRow {
                    text: "show unit label"
                    key: "show_central_channel_unit"
                    shown: function() { return !!root.look.show_central_channel_name && !!root.look.show_central_channel_unit }
                    guard: function() {
                        return root.look.show_central_channel_name ? "" : "The channel name needs to be enabled to display the unit"
                    }
                }
                ColorRow { text: "marker color"; key: "central_markers_color"; index: 1; enabled: !!root.look.show_central_channel_name }
                SliderRow {
                    text: "offset x"; max_value: 100; enabled: !!root.look.show_central_channel_name
                    reader: function() { return Math.round(root.central_offset(1, 0)) }
                    writer: function(v) { root.set_central_offset(1, 0, v); root.resync() }
                }
                SliderRow {
                    text: "offset y"; max_value: 100; enabled: !!root.look.show_central_channel_name
                    reader: function() { return Math.round(root.central_offset(1, 1)) }
                    writer: function(v) { root.set_central_offset(1, 1, v); root.resync() }
                }
                SliderRow {
                    text: "font size"; key: "central_markers_font_size_pct"; index: 1; max_value: 25
                    enabled: !!root.look.show_central_channel_name
                }

                Heading { text: "Needle" }
                SwitchRow { text: "enable"; key: "show_needle" }
                FileRow {
                    id: needle_file
                    objectName: "needle_image_row"
                    text: "import image"
                    key: "needle_encoded_image"
                    enabled: !!root.look.show_needle
                    button_release_cb: function(row) { root._select_image(row) }
                }
                ColorRow { text: "color"; key: "needle_color"; enabled: !!root.look.show_needle }
                SliderRow { text: "width"; key: "needle_size_pct"; index: 0; max_value: 50; enabled: !!root.look.show_needle }
                SliderRow { text: "length"; key: "needle_size_pct"; index: 1; max_value: 100; enabled: !!root.look.show_needle }
                SliderRow {
                    text: "offset"; key: "needle_offset_pct"
                    max_value: Math.round((1 - Number(root.read("needle_size_pct", 1))) * 100)
                    enabled: !!root.look.show_needle
                }

                Heading { text: "Sweep" }
                SwitchRow { text: "enable"; key: "show_sweep_line_drawing" }
                ColorRow { text: "primary color"; key: "sweep_line_properties"; index: 0; enabled: !!root.look.show_sweep_line_drawing }
                ColorRow { text: "secondary color"; key: "sweep_line_properties"; index: 1; enabled: !!root.look.show_sweep_line_drawing }
                SwitchRow {
                    text: "enable glow effect"
                    key: "sweep_line_properties"
                    enabled: !!root.look.show_sweep_line_drawing
                    shown: function() { return !!root.read("sweep_line_properties", 2) }
                    writer: function(on) { root.set_list_entry("sweep_line_properties", 2, on) }
                }
                SliderRow {
                    objectName: "sweep_width_row"
                    text: "sweep width"; key: "sweep_line_properties"; index: 3
                    min_value: 1
                    max_value: Math.floor(100 - Number(root.read("sweep_line_properties", 4)) * 100)
                    enabled: !!root.look.show_sweep_line_drawing
                }
                SliderRow {
                    text: "offset"; key: "sweep_line_properties"; index: 4
                    max_value: Math.floor(100 - Number(root.read("sweep_line_properties", 3)) * 100)
                    enabled: !!root.look.show_sweep_line_drawing
                }

                Heading { text: "Mask" }
                FileRow {
                    id: mask_file
                    objectName: "mask_image_row"
                    text: "import image"
                    key: "mask_encoded_image"
                    enabled: !!root.look.show_sweep_line_drawing
                    button_release_cb: function(row) { root._select_image(row) }
                }

                Heading { text: "Multiple Selections Grouping" }
                DropRow {
                    label: "gauge grouping layout"
                    shown: root.grouping_name(root.look.gauge_grouping_layout)
                    onOpen_menu: (caller) => root._open_menu("grouping", caller, root._names(root.grouping_items()), 3,
                                                            function(i, text) { root.set_property("gauge_grouping_layout", root.grouping_items()[i][1]) })
                }

                Heading { text: "Channel Alert Element" }
                DropRow {
                    label: "alert target element"
                    shown: root.look.channel_alert_element || ""
                    onOpen_menu: (caller) => root._open_menu("alert", caller, ["background", "needle", "sweep"], 2.25,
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

            readonly property real base_w: root.vertical ? width / 2 : width
            readonly property real base_h: root.vertical ? height : height / 2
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
            LinearGauge {
                id: gauge
                objectName: "linear_gauge_preview"
                width: Math.max(50, (root.vertical ? preview_area.width / 2 * scale_x.value
                                                   : preview_area.width * scale_x.value))
                height: Math.max(50, (root.vertical ? preview_area.height * scale_y.value
                                                    : preview_area.height / 2 * scale_y.value))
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
                        min: gauge.min_channel_value
                        max: gauge.max_channel_value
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
                        topPadding: 0
                        bottomPadding: 0
                        min_value: -10000
                        max_value: gauge.max_channel_value
                        max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                        text: String(gauge.min_channel_value)
                        onTextEdited: if (text !== "" && text !== "-") root.set_preview_range(text, gauge.max_channel_value)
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
                        topPadding: 0
                        bottomPadding: 0
                        min_value: gauge.min_channel_value
                        max_value: 10000
                        max_text_length: text.indexOf(".") >= 0 ? 11 : 5
                        text: String(gauge.max_channel_value)
                        onTextEdited: if (text !== "" && text !== "-") root.set_preview_range(gauge.min_channel_value, text)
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
                    }
                }
                TestRow {
                    label: "scale y"
                    right_text: Number(scale_y.value).toFixed(1)
                    BetterMDSlider {
                        id: scale_y
                        anchors.fill: parent
                        min: 0.1
                        max: 2
                        step: 0.1
                        value: 1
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
