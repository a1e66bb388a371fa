import QtQuick
import Brimla.Uix

// The bar a failed list load shows: "Could not load - check your connection" with RETRY, 10 from
// the window's left and bottom edges, half the window wide. RETRY fires `retry` and closes it.
Snackbar {
    id: root

    signal retry

    text: "Could not load - check your connection"
    button_text: "RETRY"
    x: 10
    width: parent ? parent.width / 2 : 300

    onButton_pressed: root.retry()
}
