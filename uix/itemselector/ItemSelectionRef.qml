import QtQml

// One entry of a tile chooser: its title, its picture (or nothing) and the caller's key.
QtObject {
    property string title: ""
    property var image_source: null
    property var key: null
}
