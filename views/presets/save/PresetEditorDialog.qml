import QtQuick
import Brimla.Uix
import Brimla.Views

// The 650 x 500 dialog around a PresetEditor ("Save" in the save view, "Edit" in the manage
// view); its owner writes the buttons. It frees itself once closed.
ResponsiveDialog {
    id: root

    // The running application's settings, handed to the editor.
    property var settings: null
    readonly property alias editor: editor

    requested_width: 650
    requested_height: 500
    free_on_close: true
    content: PresetEditor {
        id: editor
        objectName: "preset_editor"
        settings: root.settings
    }
}
