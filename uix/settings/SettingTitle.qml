import QtQuick
import Brimla.Theme
import Brimla.Uix

// A heading between the rows of a settings panel.
SettingItem {
    id: item
    selectable: false
    value_width: 0
    implicitHeight: 40
    title_label.color: Theme.accent_color
    title_label.font.bold: true
    function load_value() {}
}
