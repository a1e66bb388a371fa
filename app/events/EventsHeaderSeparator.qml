import QtQuick
import Brimla.Uix

// The band above each list of the Events tab.
HSeparator {
    height: 40
}
