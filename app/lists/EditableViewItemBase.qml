import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.App

// A list row whose front layer (`primary_display_layer`, declared by each row) slides aside
// to show the edit and delete buttons of the back layer. The motion is EditableRowBase's:
// hover 0.6 s (every platform), long press or swipe (touch platforms).
EditableRowBase {
    id: root

    // The row's front layer: a ButtonBoxLayout declared by the row; it is placed here.
    property alias primary_display_layer: root.front_layer
    readonly property alias secondary_display_layer: back

    signal edit_pressed()
    signal delete_pressed()

    function _handle_edit() { root.edit_pressed() }
    function _handle_delete() { root.delete_pressed() }

    implicitHeight: 90
    back_width: back.width
    HoverBehavior.hover_mode: "all"
    HoverBehavior.onHover_enter: root.on_hover_enter()
    HoverBehavior.onHover_leave: root.on_hover_leave()
    onRipple_fade: {
        if (root.front_layer && typeof root.front_layer.ripple_fade === "function")
            root.front_layer.ripple_fade()
    }

    Binding {
        target: root.front_layer
        property: "x"
        value: root.front_x - root.x
        when: root.front_layer !== null
    }

    Row {
        id: back
        objectName: "secondary_display_layer"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        enabled: root.editable
        TouchRippleIconButton {
            objectName: "edit_button"
            icon: "square-edit-outline"
            width: 40
            height: 40
            onRelease: root._handle_edit()
        }
        TouchRippleIconButton {
            objectName: "delete_button"
            icon: "trash-can-outline"
            width: 40
            height: 40
            onRelease: root._handle_delete()
        }
    }
}
