import QtQuick
import Brimla.Uix

// A name of the IMU gauge's displays: a field label whose font is half of its smaller side, made
// smaller only where the name would not fit its width.
FieldLabel {
    font.pixelSize: Math.max(1, Math.floor(Math.min(width, height) / 2))
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 6
    wrapMode: Text.NoWrap
    verticalAlignment: Text.AlignVCenter
}
