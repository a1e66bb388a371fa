import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix

// The in-app file chooser's content: the place tree beside an icon view and a list view of the
// folder `path`, and the file name field. Both views and the field share the browser's
// properties, so a step in one shows in the others.
Item {
    id: root

    // follows the file name field
    property string filename: ""
    property var selection: []
    property string path: "/"
    property var filters: []
    property bool filter_dirs: false
    property bool show_hidden: false
    property bool multiselect: false
    property bool dirselect: false
    property var rootpath: null
    // [[path, name], ...] under "Favorites"
    property var favorites: []
    // The entry last released, which a double click submits.
    property string last_released: ""
    readonly property bool horizontal: root.width > 500
    readonly property alias folder: folder
    readonly property alias tree: tree
    readonly property alias tabs: tabs
    readonly property alias icon_view: icon_view
    readonly property alias list_view: list_view
    readonly property alias name_field: name_field

    // An entry was submitted (double-tapped) in either view.
    signal submit()

    function open_entry(entry) {
        if (root.rootpath && !String(entry).startsWith(FileChooserRules.absolute_path(root.rootpath)))
            return
        root.path = entry
    }

    function entry_touched(entry, is_dir, double_tap) {
        const a = FileChooserRules.entry_touched(entry, is_dir, root.selection, root.multiselect, root.dirselect,
                                                 double_tap)
        root.selection = a.selection
        if (a.open !== "")
            root.open_entry(a.open)
    }

    function entry_released(entry, is_dir, double_tap) {
        root.last_released = entry
        const a = FileChooserRules.entry_released(entry, is_dir, root.selection, root.multiselect, root.dirselect,
                                                  double_tap)
        if (a.open !== "")
            root.open_entry(a.open)
        if (a.submit)
            root.submit()
    }

    function _show_selection() {
        name_field.text = root.multiselect ? FileChooserRules.shorten_filenames(root.selection)
                                           : (root.selection.length > 0 ? root.selection[0] : "")
    }

    onSelectionChanged: root._show_selection()
    onMultiselectChanged: root._show_selection()
    onFavoritesChanged: tree.tree_model.set_favorites(root.favorites)
    Component.onCompleted: root._show_selection()

    FolderModel {
        id: folder
        path: root.path
        filters: root.filters
        filter_dirs: root.filter_dirs
        show_hidden: root.show_hidden
        rootpath: root.rootpath
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 6
        anchors.rightMargin: 6
        anchors.bottomMargin: 2
        spacing: 0

        SplitView {
            orientation: root.horizontal ? Qt.Horizontal : Qt.Vertical
            spacing: 5
            Layout.fillWidth: true
            Layout.fillHeight: true

            LinkTree {
                id: tree
                objectName: "place_tree"
                browser: root
                SplitView.preferredWidth: root.horizontal ? root.width * 0.26 : root.width
                SplitView.preferredHeight: root.horizontal ? root.height : root.height * 0.3
                SplitView.minimumWidth: root.horizontal ? 100 : 0
                SplitView.maximumWidth: root.horizontal ? 500 : Infinity
                SplitView.minimumHeight: root.horizontal ? 0 : 100
                SplitView.maximumHeight: root.horizontal ? Infinity : 500
            }
            ColumnLayout {
                spacing: 0
                SplitView.fillWidth: true
                SplitView.fillHeight: true

                Label {
                    objectName: "path_line"
                    text: FileChooserRules.absolute_path(root.path)
                    textFormat: Text.PlainText
                    elide: Text.ElideLeft
                    verticalAlignment: Text.AlignVCenter
                    Layout.fillWidth: true
                    Layout.preferredHeight: 20
                }
                TabBar {
                    id: tabs
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    TabButton { text: "Icon View"; height: 30; topPadding: 0; bottomPadding: 0 }
                    TabButton { text: "List View"; height: 30; topPadding: 0; bottomPadding: 0 }
                }
                StackLayout {
                    currentIndex: tabs.currentIndex
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    FileBrowserIconView {
                        id: icon_view
                        objectName: "icon_view"
                        browser: root
                        model: folder
                    }
                    FileBrowserListView {
                        id: list_view
                        objectName: "list_view"
                        browser: root
                        model: folder
                    }
                }
            }
        }
        TextField {
            id: name_field
            objectName: "name_field"
            placeholderText: FileChooserRules.filename_hint(root.filters)
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            onTextChanged: root.filename = name_field.text
            onAccepted: root.selection = [name_field.text]
            Keys.onTabPressed: (event) => { event.accepted = true }
        }
    }
}
