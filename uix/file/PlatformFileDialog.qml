import QtQuick
import QtQuick.Dialogs

// The platform's open or save dialog (Qt's own where the platform has none); `answered` gives
// the chosen files, or an empty list when the user cancels.
FileDialog {
    id: root

    property bool save_mode: false
    property bool multiple: false

    signal answered(var urls)

    fileMode: root.save_mode ? FileDialog.SaveFile : (root.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile)
    onAccepted: {
        if (root.selectedFiles.length > 0)
            root.answered(root.selectedFiles)
        else
            root.answered(String(root.selectedFile) !== "" ? [root.selectedFile] : [])
    }
    onRejected: root.answered([])
}
