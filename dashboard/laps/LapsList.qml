import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.Dashboard

// The look of the laps list (LapsListView holds its rows and rules): rows 5 dp apart, one
// wheel step 114 dp, a 20 dp scroll bar on desktops; while the list loads it is darkened and
// takes no touches.
LapsListView {
    id: root

    readonly property real wheel_step: 114
    readonly property alias list: list

    ListView {
        id: list
        objectName: "laps_list"
        anchors.fill: parent
        model: root.rows
        spacing: 5
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: !root.laps_loading

        delegate: SelectableLapLabel {
            width: ListView.view.width
            laps_view: ListView.view ? ListView.view.parent as LapsListView : null
        }

        ScrollBar.vertical: ScrollBar {
            width: DialogSizing.is_mobile_platform ? 0 : 20
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            interactive: true
        }

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => {
                const steps = event.angleDelta.y / 120
                const top = list.originY
                const bottom = Math.max(top, list.originY + list.contentHeight - list.height)
                list.contentY = Math.max(top, Math.min(bottom, list.contentY - steps * root.wheel_step))
                event.accepted = true
            }
        }
    }

    // Loading: darkened, and every touch stops here.
    Rectangle {
        objectName: "loading_shade"
        anchors.fill: parent
        color: root.laps_loading ? Qt.rgba(0, 0, 0, 0.5) : "transparent"
        MouseArea {
            anchors.fill: parent
            enabled: root.laps_loading
            hoverEnabled: root.laps_loading
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }
}
