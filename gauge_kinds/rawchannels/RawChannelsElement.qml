import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of one lap of the raw channels gauge: the rows flowing left to right and top to
// bottom in a scrolled box, and the lap's title under them (none while the gauge shows one lap).
RawChannelsElementBase {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1

    rows_box: flow

    readonly property bool title_shown: root.simple_view === false

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        spacing: 0

        ScrollContainer {
            id: scroll
            objectName: "rows_scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                width: scroll.width
                height: flow.implicitHeight + 20

                Flow {
                    id: flow
                    objectName: "rows"
                    x: 5
                    y: 10
                    width: Math.max(0, parent.width - 10)
                    flow: Flow.LeftToRight
                }
            }
        }

        FieldLabel {
            id: title_label
            objectName: "title_label"
            Layout.fillWidth: true
            Layout.preferredHeight: root.title_shown ? 20 : 0
            Layout.minimumHeight: Layout.preferredHeight
            Layout.maximumHeight: Layout.preferredHeight
            text: root.title_shown ? root.title : ""
            font.pixelSize: Math.max(1, Math.min(20, 0.9 * height))
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            background: Rectangle { color: ColorScheme.get_medium_background() }
        }
    }
}
