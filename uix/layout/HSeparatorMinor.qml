import QtQuick
import Brimla.Theme
import Brimla.Uix

// As HSeparator, 30 dp high with 16 sp text, in the theme's dark accent colour.
HSeparator {
    color: Theme.accent_dark
    implicitHeight: 30
    font_size: 16
}
