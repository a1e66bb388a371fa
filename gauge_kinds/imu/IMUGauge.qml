import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// The face of the IMU gauge: the accelerometer bars X, Y, Z on the left (45 % wide, half the
// height), the gyro bars yaw, pitch, roll filling right to left on the right (52 %), and behind
// them the vehicle view, 11 units away, whose tap opens the model picker.
IMUGaugeBase {
    id: root

    imu_view: imu
    bars: [accel_x, accel_y, accel_z, gyro_yaw, gyro_pitch, gyro_roll]

    function open_model_picker() {
        const selector = selector_component.createObject(root, { "selected_model": imu.model_path })
        const d = Dialogs.editor_popup("Select Model", selector, function(ok) {
            if (ok && selector.selected_model)
                root.choose_model(selector.selected_model)
            d.dismiss()
        }, null, Qt.size(700, 500), false, 30)
        if (!d) {
            selector.destroy()
            return
        }
        d.dismissed.connect(function() { selector.destroy() })
    }

    ImuView {
        id: imu
        objectName: "imu"
        anchors.fill: parent
        position_z: -11.0
        onCustomize: root.open_model_picker()
    }

    // A row of a grid: the label and the bar side by side, 10 dp apart, 30 % and 70 % of the row.
    component DisplayRow: Row {
        id: row
        property alias label: name.text
        property alias label_alignment: name.horizontalAlignment
        property bool bar_first: false
        readonly property real cell: width - spacing
        spacing: 10
        layoutDirection: bar_first ? Qt.RightToLeft : Qt.LeftToRight
        ImuLabel {
            id: name
            width: row.cell * 0.3
            height: row.height
        }
    }

    Column {
        id: accel_grid
        objectName: "accel_grid"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: root.width * 0.45
        height: root.height * 0.5
        spacing: 10
        readonly property real row_height: Math.max(0, (height - 2 * spacing) / 3)

        DisplayRow {
            width: parent.width; height: accel_grid.row_height; label: "X"; label_alignment: Text.AlignRight
            ImuBar { id: accel_x; objectName: "accel_x"; range: 2; width: parent.cell * 0.7; height: parent.height }
        }
        DisplayRow {
            width: parent.width; height: accel_grid.row_height; label: "Y"; label_alignment: Text.AlignRight
            ImuBar { id: accel_y; objectName: "accel_y"; range: 2; width: parent.cell * 0.7; height: parent.height }
        }
        DisplayRow {
            width: parent.width; height: accel_grid.row_height; label: "Z"; label_alignment: Text.AlignRight
            ImuBar { id: accel_z; objectName: "accel_z"; range: 2; width: parent.cell * 0.7; height: parent.height }
        }
    }

    Column {
        id: gyro_grid
        objectName: "gyro_grid"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.width * 0.52
        height: root.height * 0.5
        spacing: 10
        readonly property real row_height: Math.max(0, (height - 2 * spacing) / 3)

        DisplayRow {
            width: parent.width; height: gyro_grid.row_height; label: "Yaw"; label_alignment: Text.AlignLeft; bar_first: true
            ImuBar { id: gyro_yaw; objectName: "gyro_yaw"; range: 100; precision: 1; orientation: "right-left"; width: parent.cell * 0.7; height: parent.height }
        }
        DisplayRow {
            width: parent.width; height: gyro_grid.row_height; label: "Pitch"; label_alignment: Text.AlignLeft; bar_first: true
            ImuBar { id: gyro_pitch; objectName: "gyro_pitch"; range: 100; precision: 1; orientation: "right-left"; width: parent.cell * 0.7; height: parent.height }
        }
        DisplayRow {
            width: parent.width; height: gyro_grid.row_height; label: "Roll"; label_alignment: Text.AlignLeft; bar_first: true
            ImuBar { id: gyro_roll; objectName: "gyro_roll"; range: 100; precision: 1; orientation: "right-left"; width: parent.cell * 0.7; height: parent.height }
        }
    }

    Component {
        id: selector_component
        ModelSelectorView { model_path: root.model_folder }
    }
}
