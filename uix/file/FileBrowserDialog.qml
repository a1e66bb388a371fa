import QtQuick
import Brimla.Uix

// The in-app chooser: a FileBrowser in a dialog of 90 % x 70 % of the window with CANCEL and
// SELECT (or SAVE). SELECT hands over the shown folder joined with the file name; without a file
// it does nothing and the dialog stays.
ResponsiveDialog {
    id: root

    property string start_path: "/"
    property var patterns: []
    property string hint: ""
    property string mode: "open"
    readonly property alias browser: browser

    signal chosen(string path)

    function select() {
        const joined = FileChooserRules.join_selection(browser.path, browser.filename)
        if (joined === "")
            return
        root.chosen(joined)
        root.dismiss()
    }

    size_hint_x: 0.9
    size_hint_y: 0.7

    FileBrowser {
        id: browser
        path: root.start_path
        filters: root.patterns
        selection: root.hint !== "" ? [root.hint] : []
        onSubmit: root.select()
    }

    Component.onCompleted: {
        root.content = browser
        root.buttons = [["CANCEL", function() { root.dismiss() }],
                        [root.mode === "save" ? "SAVE" : "SELECT", function() { root.select() }]]
    }
}
