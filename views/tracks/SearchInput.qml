import QtQuick
import QtQuick.Controls

// A one-line search field: `search` fires when the user validates the text (Enter).
TextField {
    id: root

    signal search()

    function on_text_validate() { root.search() }

    placeholderText: "Search"
    font.pixelSize: 16
    padding: 8
    selectByMouse: true
    onAccepted: root.on_text_validate()
}
