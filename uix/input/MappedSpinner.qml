import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// A drop-down selector over a map of stored values to display texts: it lists the texts in the
// order of the stored values and reports the stored value of the text it shows.
ComboBox {
    id: root

    readonly property real default_width: 120
    // stored value -> display text (an object, or a list of [value, text] pairs)
    property var value_map: ({})
    property real minimum_width: root.default_width
    // The shown text.
    property string text: ""

    // The stored value of the newly shown text (undefined for a text not in the map).
    signal value(var stored)

    property var _entries: []
    property string _default_text: ""
    property bool _setting_map: false

    function setValueMap(value_map, default_text = null, sort_key = null) {
        root._setting_map = true
        root.value_map = value_map
        root._setting_map = false
        const entries = FormInputRules.mapped_entries(value_map, sort_key)
        let widest = 0
        for (const e of entries)
            widest = Math.max(widest, metrics.advanceWidth(e[1]))
        root._entries = entries
        root.model = entries.map(e => e[1])
        root._default_text = default_text !== null && default_text !== undefined ? String(default_text)
                                                                                 : (entries.length > 0 ? entries[0][1] : "")
        root.minimum_width = Math.max(root.default_width, widest + 20)
        root.text = root._default_text
        root.currentIndex = root.find(root.text)
    }

    function setFromValue(stored) {
        for (const e of root._entries) {
            if (e[0] === stored || String(e[0]) === String(stored)) {
                root.text = e[1]
                return
            }
        }
        root.text = root._default_text
    }

    function getValueFromKey(text) {
        // A text shared by two values stands for the later one.
        let found = undefined
        for (const e of root._entries) {
            if (e[1] === text)
                found = e[0]
        }
        return found
    }

    function getSelectedValue() { return root.getValueFromKey(root.text) }

    onValue_mapChanged: {
        if (!root._setting_map)
            root.setValueMap(root.value_map)
    }
    onTextChanged: {
        root.currentIndex = root.find(root.text)
        root.value(root.getValueFromKey(root.text))
    }
    onActivated: (index) => { root.text = root.textAt(index) }

    implicitWidth: root.minimum_width
    displayText: root.text
    font.family: Fonts.text_family
    font.weight: Fonts.weight("regular")

    FontMetrics {
        id: metrics
        font: root.font
    }

    Component.onCompleted: {
        if (root._entries.length === 0)
            root.setValueMap(root.value_map)
    }
}
