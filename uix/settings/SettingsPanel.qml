import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// A settings panel built from a JSON description: a list of items, each a map with "type" (one
// of the built-in kinds "title", "bool", "numeric", "string", "options", "path", or a type
// registered with register_type), "title", "desc", "section", "key" and the kind's own keys
// ("options" of an options item, any property of a registered item). Each row edits one option
// of `config` (a SettingsConfig) and every edit is reported with `setting_changed` and through
// `change_callback(section, key, value)`.
Item {
    id: panel

    property string title: ""
    property var config: null
    property string json_data: ""
    property var change_callback: null
    readonly property alias rows_column: rows_column
    readonly property var rows: _rows
    property var _rows: []
    property var _types: ({})

    signal setting_changed(string section, string key, string value)

    implicitHeight: scroller.contentHeight

    readonly property var _builtin: ({
        "title": title_component, "bool": bool_component, "numeric": numeric_component,
        "string": string_component, "options": options_component, "path": path_component
    })

    // A new item type for descriptions; rows are rebuilt.
    function register_type(name, component) {
        const types = Object.assign({}, panel._types)
        types[name] = component
        panel._types = types
        panel.rebuild()
    }

    function component_for(type) {
        if (panel._types[type])
            return panel._types[type]
        return panel._builtin[type] || null
    }

    // Stores an option's text and reports the change.
    function write_value(section, key, value) {
        if (!panel.config || !panel.config.set(section, key, value))
            return false
        for (const row of panel._rows)
            if (row.section === section && row.key === key)
                row.load_value()
        panel.setting_changed(section, key, value)
        if (panel.change_callback)
            panel.change_callback(section, key, value)
        return true
    }

    function rebuild() {
        for (const row of panel._rows)
            row.destroy()
        let rows = []
        let description = []
        if (panel.json_data.length > 0) {
            try {
                description = JSON.parse(panel.json_data)
            } catch (e) {
                console.warn("SettingsPanel: The panel description is no JSON: " + e)
                description = []
            }
        }
        if (!Array.isArray(description)) {
            console.warn("SettingsPanel: The panel description is no list of items")
            description = []
        }
        for (const entry of description) {
            if (typeof entry !== "object" || entry === null)
                continue
            const component = panel.component_for(entry.type)
            if (!component) {
                console.warn("SettingsPanel: Unknown item type " + entry.type)
                continue
            }
            let props = { "panel": panel, "width": Qt.binding(function() { return rows_column.width }) }
            for (const name in entry)
                if (name !== "type")
                    props[name] = entry[name]
            const row = component.createObject(rows_column, props)
            if (!row) {
                console.warn("SettingsPanel: Cannot make an item of type " + entry.type + ": " + component.errorString())
                continue
            }
            row.load_value()
            rows.push(row)
        }
        panel._rows = rows
    }

    onJson_dataChanged: Qt.callLater(panel.rebuild)
    onConfigChanged: Qt.callLater(panel.rebuild)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: rows_column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { width: 15 }

        Column {
            id: rows_column
            width: scroller.width
        }
    }

    Component { id: title_component; SettingTitle {} }
    Component { id: bool_component; SettingBoolean {} }
    Component { id: numeric_component; SettingNumeric {} }
    Component { id: string_component; SettingString {} }
    Component { id: options_component; SettingOptions {} }
    Component { id: path_component; SettingPath {} }
}
