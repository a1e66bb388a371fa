import QtQuick
import Brimla.Uix
import Brimla.Gauge

// A channel's range, precision and colour, stored as the JSON text of an override map and edited
// in "Customize Channel" with the channel override editor.
SettingItem {
    id: item

    property string label_value: ""
    property bool enable_color: true
    property bool enable_precision: true
    property real default_min_value: 0
    property real default_max_value: 100
    property real default_precision: 0
    property var dialog: null
    property var editor: null

    shown_value: label_value

    function override_map() {
        try {
            const map = JSON.parse(item.value)
            if (map && typeof map === "object" && !Array.isArray(map))
                return map
        } catch (e) {
        }
        return null
    }

    function refresh_label() {
        const map = item.override_map()
        item.label_value = map && typeof map.min_value === "number" && typeof map.max_value === "number"
            ? map.min_value + " - " + map.max_value : ""
    }

    // The editor's map as stored: the parts that are switched off left out.
    function store(map) {
        if (!item.enable_precision)
            delete map.precision
        if (!item.enable_color) {
            delete map.autoselect_color
            delete map.base_color
        }
        item.set_value(JSON.stringify(map))
    }

    function open_dialog() {
        const d = Dialogs.editor_popup("Customize Channel", null, function(ok) {
            if (ok)
                item.store(editor.config.to_variant_map())
            d.dismiss()
        }, null, Qt.size(450, 500), false, null, "CANCEL", "SAVE", false)
        if (!d)
            return
        const editor = editor_component.createObject(d.contentItem, { "enable_color": item.enable_color,
                                                                     "enable_precision": item.enable_precision })
        editor.initialize(-2.5, 2.5, 1, SettingsTabRules.override_map(item.value))
        editor.defaults_button.clicked.connect(function() {
            const map = editor.config.to_variant_map()
            map.min_value = item.default_min_value
            map.max_value = item.default_max_value
            if (item.enable_precision)
                map.precision = item.default_precision
            item.store(map)
            d.dismiss()
        })
        d.content = editor
        item.dialog = d
        item.editor = editor
        d.dismissed.connect(function() {
            if (item && item.dialog === d) {
                item.dialog = null
                item.editor = null
            }
        })
        d.open()
    }

    onValueChanged: item.refresh_label()
    onRelease: item.open_dialog()

    Component { id: editor_component; ChannelOverrideEditor {} }
}
