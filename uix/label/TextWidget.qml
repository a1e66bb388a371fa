import QtQuick
import QtQuick.Controls

// A plain kit label.
Label {
    textFormat: Text.PlainText
}
