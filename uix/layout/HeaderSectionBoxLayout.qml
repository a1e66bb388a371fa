import QtQuick
import Brimla.Uix

// A SectionBoxLayout on the scheme's medium background.
SectionBoxLayout {
    color: Theme.scheme("medium_background")
}
