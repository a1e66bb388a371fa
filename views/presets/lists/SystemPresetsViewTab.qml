import QtQuick
import Brimla.Views

// The system presets list as a tab (`title`).
SystemPresetsView {
    property string title: ""
}
