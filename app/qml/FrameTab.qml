import QtQuick

// One tab of the main frame: its screen name and label, and what it shows.
Item {
    required property string name
    // The label: a text, or a Material Design icon glyph when `icon` is set.
    property string title: ""
    property string icon: ""
    objectName: "page_" + name
}
