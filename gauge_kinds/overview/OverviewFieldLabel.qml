import QtQuick
import Brimla.Uix

// The value of a car sensor: bold, black, centred, without decimals, a blank and the units.
FieldLabel {
    weight: "bold"
    wrapMode: Text.NoWrap
    color: "black"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
