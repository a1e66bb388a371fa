import QtQuick

// Touches on a browser entry: a click selects a file or opens a folder, a double click on the
// entry clicked last submits it.
MouseArea {
    id: root

    property var browser: null
    property string entry_path: ""
    property bool is_dir: false

    onClicked: {
        if (!root.browser)
            return
        root.browser.entry_touched(root.entry_path, root.is_dir, false)
        root.browser.entry_released(root.entry_path, root.is_dir, false)
    }
    onDoubleClicked: {
        if (root.browser && root.browser.last_released === root.entry_path)
            root.browser.entry_released(root.entry_path, root.is_dir, true)
    }
}
