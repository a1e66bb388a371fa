import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.GaugeKinds

// The model picker's content: one row per model of the catalogue in `model_path` (the
// application's models by default), the row of `selected_model` (a model file path) pressed;
// choosing a row makes its file the selection.
Item {
    id: root

    property string selected_model: ""
    property string model_path: ":/qt/qml/Brimla/GaugeKinds/imu/models"
    readonly property var models: catalogue.folder ? catalogue.get_models() : []

    ModelCollection {
        id: catalogue
        folder: root.model_path
    }

    ButtonGroup { id: model_group }

    ScrollView {
        objectName: "models_scroll"
        x: 10
        y: 10
        width: Math.max(0, root.width - 20)
        height: root.height * 0.6
        clip: true
        contentWidth: availableWidth

        Column {
            width: parent ? parent.width : 0
            spacing: 10
            topPadding: 10
            bottomPadding: 10

            Repeater {
                model: root.models
                ModelSelectorItemView {
                    required property var modelData
                    x: 10
                    width: Math.max(0, root.width - 40)
                    height: root.height * 0.3
                    group: model_group
                    label: modelData.name
                    image_source: "qrc" + modelData.preview_path
                    obj_source: modelData.obj_path
                    checked: modelData.obj_path === root.selected_model
                    onSelected: (on) => { if (on) root.selected_model = obj_source }
                }
            }
        }
    }
}
