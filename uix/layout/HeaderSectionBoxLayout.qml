import QtQuick
import Brimla.Theme
import Brimla.Uix

// A SectionBoxLayout on the scheme's medium background.
SectionBoxLayout {
    color: ColorScheme.get_by_key("medium_background")
}
