import QtQuick
import Brimla.Uix

// A file or folder path, edited as text in a dialog.
SettingString {}
