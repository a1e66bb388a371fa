import QtQuick

// A rounded rectangle of rect_color over the whole area, beneath its children.
Rectangle {
    property color rect_color: Qt.rgba(0.5, 0.5, 0.5, 0.8)

    color: rect_color
    radius: Math.max(0.01, height * 0.2)
    antialiasing: true
}
