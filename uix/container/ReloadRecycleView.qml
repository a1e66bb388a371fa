import QtQuick
import QtQuick.Controls
import Brimla.Uix

// Vertical list with pull-to-refresh: pulling the list down past its top shows an arrow that
// fades in with the pull; a pull of 100 dp turns it into the spinner, and releasing then
// fires `reload`. Rows come from `model` with `delegate` as the row class.
ListView {
    id: root

    readonly property real reload_trigger_progress: pull.reload_trigger_progress
    readonly property bool touch_active: root.dragging
    property alias min_refresh_distance: pull.min_refresh_distance

    signal reload()

    function refresh_from_data() {
        if (root.count === 0 || !root.model || root.model.length === 0)
            root.positionViewAtBeginning()
        root.forceLayout()
    }

    // How far the rows are pulled beyond the top.
    property real _pull: 0
    property bool _holding: false

    orientation: ListView.Vertical
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    PullRefreshLogic {
        id: pull
        min_refresh_distance: 100
        onReload: root.reload()
    }

    onVerticalOvershootChanged: {
        if (root._holding)
            return
        root._pull = Math.max(0, -root.verticalOvershoot)
        const hold = pull.scrolled(root._pull, root.dragging)
        if (hold >= 0 && root._pull > hold) {
            // The list stops following the finger once the pull is armed.
            root._holding = true
            root.contentY = root.originY - hold
            root._pull = hold
            root._holding = false
        }
    }
    onDraggingChanged: {
        if (!root.dragging)
            pull.released()
        pull.scrolled(root._pull, root.dragging)
    }

    Item {
        id: indicator
        objectName: "reload_indicator"
        parent: root
        z: 10
        width: 50
        height: 50
        x: (root.width - width) / 2
        y: 25
        opacity: pull.reload_trigger_progress
        visible: opacity > 0

        Image {
            objectName: "reload_arrow"
            anchors.fill: parent
            source: Qt.resolvedUrl("arrow_down.png")
            visible: pull.reload_trigger_progress < 1
        }
        GifProgressSpinner {
            objectName: "reload_spinner"
            width: parent.width
            height: parent.height
            spinning: pull.reload_trigger_progress >= 1
            visible: pull.reload_trigger_progress >= 1
        }
    }
}
