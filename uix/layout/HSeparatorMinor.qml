import QtQuick
import Brimla.Uix

// As HSeparator, 30 dp high with 16 sp text, in the theme's dark accent colour.
HSeparator {
    color: Theme.accent_dark
    implicitHeight: Theme.dp(30)
    font_size: Theme.sp(16)
}
