import QtQuick
import Brimla.Uix

// The paged list of the list screens: hover passes on to its rows only inside itself.
DynamicReloadRecycleView {
    MotionCollideBehavior.enabled: true
}
