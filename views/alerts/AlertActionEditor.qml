import QtQuick
import Brimla.Uix
import Brimla.Views

// The action editor screen: the back button above the editor of one action.
Item {
    id: root

    property var alertaction: null
    readonly property alias back_button: back_button
    readonly property alias container: container
    // the editor shown; a var, since its kind decides what it offers
    property var editor: null

    signal close()
    signal rule_updated()

    function _load_editor() {
        if (root.editor) {
            root.editor.visible = false
            root.editor.parent = null
            root.editor.destroy()
            root.editor = null
        }
        if (!root.alertaction)
            return
        const editor = AlertActionEditorFactory.create_editor(root.alertaction, container)
        editor.anchors.fill = container
        root.editor = editor
    }

    onAlertactionChanged: root._load_editor()

    // The colour and popup editors report their changes; the light editors change nothing.
    Connections {
        target: root.editor
        ignoreUnknownSignals: true
        function onAlert_updated() { root.rule_updated() }
    }

    TouchRippleIconButton {
        id: back_button
        objectName: "back_button"
        icon: "arrow-left"
        icon_size: 30
        x: 5
        y: 5
        onRelease: root.close()
    }
    Item {
        id: container
        objectName: "action_editor_container"
        anchors.fill: parent
        anchors.topMargin: back_button.y + back_button.height
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        onChildrenChanged: root.rule_updated()
    }
}
