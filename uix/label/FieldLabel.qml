import QtQuick
import Brimla.Uix

// The standard text label: 20 sp, wrapped at its own width, cut from the right.
BaseFieldLabel {
    property real outline_width: 0
    property color outline_color: "transparent"

    font.pixelSize: 20
    wrapMode: Text.Wrap
    style: outline_width > 0 ? Text.Outline : Text.Normal
    styleColor: outline_color
}
