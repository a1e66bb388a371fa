import QtQuick
import Brimla.Theme
import Brimla.GaugeKinds

// The table of time gaps beside the time gap chart's marker, in the look of the line chart's:
// right-aligned left of the marker, left-aligned (value first) right of it. The rules are
// TimeDiffMarkerValueViewBase's.
TimeDiffMarkerValueViewBase {
    id: root

    grid: grid

    Rectangle {
        anchors.fill: parent
        color: ColorScheme.get_widget_translucent_background()
    }

    Grid {
        id: grid
        columns: 2
        horizontalItemAlignment: root.right_side ? Grid.AlignLeft : Grid.AlignRight
        Repeater {
            model: root.cells
            LineChartMarkerFieldLabel {
                required property string cell_text
                required property color cell_color
                required property bool cell_heavy
                text: cell_text
                color: cell_color
                heavy: cell_heavy
            }
        }
    }
}
