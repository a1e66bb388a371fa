import QtQuick
import QtQuick.Controls
import Brimla.App
import Brimla.Theme
import Brimla.Uix

// The first-run wizard, laid over the main frame before any sign-in: the steps that
// "setup.json" lists, one screen at a time, and Skip. Escape asks whether to continue next
// time, Enter moves on from any step (also while typing). When the last step is done or the
// question is answered, the wizard stores whether it should come back and, 1.0 s later,
// fires setup_complete; the frame then removes it and runs the login check.
Item {
    id: root
    objectName: "setup_view"

    property var settings: null
    property var brimla_connection: null
    property AppMainFrame frame: null
    property string name: "setup"
    readonly property Item current_screen: manager.currentItem
    readonly property bool finished: controller.finished
    property var _skip_dialog: null

    signal setup_complete()

    // Shows the first step on the next frame.
    function init_view() { first_step.restart() }

    function _components() {
        return { "BrimlaLoginSetupView": login_step, "PreferencesSetupView": preferences_step }
    }

    function _show(step) {
        if (!step || !step.key)
            return
        const component = root._components()[step.class_name] || info_step
        const props = {
            "objectName": step.class_name, "title_text": step.title, "info_text": step.info_text,
            "background_source": step.background_source, "is_last": step.is_last,
            "settings": root.settings, "brimla_connection": root.brimla_connection,
            "setup_config": { "steps": controller.steps }
        }
        const screen = manager.depth === 0 ? manager.push(component, props, StackView.Immediate)
                                           : manager.replace(component, props)
        if (screen)
            screen.next.connect(function() { root.on_next(screen) })
    }
    function show_next() { root._show(controller.show_next()) }
    // Next of the shown step: nothing while its button is off.
    function on_next(screen) {
        if (root.finished || screen !== manager.currentItem || !screen.next_enabled)
            return
        root._show(controller.advance())
    }
    function on_enter_key() {
        if (root.finished || root._skip_dialog || !manager.currentItem)
            return
        if (typeof manager.currentItem.on_return_key === "function")
            manager.currentItem.on_return_key()
        root._show(controller.advance())
    }
    function on_skip() {
        if (root.finished || root._skip_dialog)
            return
        let dialog = null
        dialog = Dialogs.confirm_popup("Skip", "Continue setup next time?", function(answer) {
            if (dialog)
                dialog.dismiss()
            controller.finish(answer)
        }, true, "NO THANKS", "OK")
        if (!dialog)
            return
        dialog.objectName = "setup_skip_dialog"
        root._skip_dialog = dialog
        dialog.dismissed.connect(function() { root._skip_dialog = null })
    }

    SetupController {
        id: controller
        settings: root.settings
        onSetup_complete: root.setup_complete()
    }
    SetupLoginController {
        id: setup_login
        frame: root.frame
    }
    ClockTimer {
        id: first_step
        interval: 0
        onTriggered: root.show_next()
    }
    Component.onCompleted: controller.load()

    Rectangle {
        anchors.fill: parent
        color: ColorScheme.get_background()
    }
    // Nothing under the wizard takes the pointer.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }

    StackView {
        id: manager
        objectName: "setup_screens"
        anchors.fill: parent
        // A wipe from the right.
        replaceEnter: Transition {
            XAnimator { from: manager.width; to: 0; duration: 250; easing.type: Easing.OutCubic }
        }
        replaceExit: Transition {
            XAnimator { from: 0; to: -manager.width; duration: 250; easing.type: Easing.OutCubic }
        }
    }

    LabelIconButton {
        objectName: "setup_skip"
        width: 100
        height: 50
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 10
        title: "Skip"
        icon: Icons.fa("eject")
        title_font_size: height / 2
        icon_size: height / 2
        onRelease: root.on_skip()
    }

    EscKeyHandler {
        item: root
        active: !root.finished
        onEsc_pressed: root.on_skip()
    }
    SetupEnterKey {
        item: root
        active: !root.finished && !root._skip_dialog
        onPressed: root.on_enter_key()
    }

    Component {
        id: info_step
        InfoView {}
    }
    Component {
        id: login_step
        BrimlaLoginSetupView { login_controller: setup_login }
    }
    Component {
        id: preferences_step
        PreferencesSetupView { setup_controller: controller }
    }
}
