import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
import Brimla.Gauge

// The digital gauge's "Settings" tab: "Digital Gauge Editor" opens the editor (built once per
// process, 0.25 s after its "Loading..." dialog shows), and PRESETS imports and saves
// "digital_gauge" presets.
DigitalGaugeCustomizationLogic {
    id: root

    readonly property string mapping_type: "digital_gauge"
    readonly property alias presets_button: presets_button
    readonly property alias editor_button: editor_button

    signal on_login_request()

    function _open_gauge_editor() {
        if (root.editor_dialog && root.editor) {
            root.take_cached_popup()
            root.editor_dialog.open()
            root.load_editor_settings()
            return
        }
        const d = dialog_component.createObject(Overlay.overlay)
        d.open()
        build_timer.dialog = d
        build_timer.restart()
    }

    function _save_preset() {
        const look = root.preset_to_save()
        if (Object.keys(look).length === 0) {
            Dialogs.ok_popup("", "Please customize the gauge or import a preset before saving this gauge")
            return
        }
        root.show_saved_look_on_preview()
        presets_button.save_preset(look)
    }

    Component.onCompleted: {
        root.take_application_services()
        root.take_cached_popup()
    }

    ClockTimer {
        id: build_timer
        property var dialog: null
        interval: 0.25
        onTriggered: {
            const d = build_timer.dialog
            build_timer.dialog = null
            if (!d)
                return
            const editor = editor_component.createObject(d.contentItem, { "settings": root.settings })
            d.content = editor
            d.buttons = [["CANCEL", function() { editor.do_save_callback(false) }],
                         ["SAVE", function() { editor.do_save_callback(true) }]]
            root.store_popup(d, editor)
            root.load_editor_settings()
        }
    }

    Component {
        id: dialog_component
        ResponsiveDialog {
            objectName: "digital_gauge_editor_dialog"
            title: "Digital Gauge Editor"
            size_hint_x: 0.98
            size_hint_y: 0.98
            content: Label {
                text: "Loading..."
                textFormat: Text.PlainText
                font.pixelSize: 25
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Component {
        id: editor_component
        DigitalGaugeEditor {}
    }

    ColumnLayout {
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 40

        Button {
            id: editor_button
            objectName: "digital_gauge_editor_button"
            text: "Digital Gauge Editor"
            Layout.preferredWidth: root.width / 2
            Layout.preferredHeight: 50
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            background: Rectangle { radius: 0; color: editor_button.down ? Theme.primary_dark : Theme.primary_color }
            contentItem: Row {
                spacing: 8
                Label {
                    text: Icons.mdi("circle-edit-outline")
                    font.family: Fonts.mdi_family
                    font.pixelSize: 20
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: editor_button.text
                    textFormat: Text.PlainText
                    font: editor_button.font
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: root._open_gauge_editor()
        }
        PresetsButton {
            id: presets_button
            objectName: "digital_presets_button"
            Layout.preferredWidth: root.width / 2
            Layout.alignment: Qt.AlignHCenter
            mapping_type: "digital_gauge"
            mapping_type_friendly: "Digital Gauge"
            source_widget: root.selected_gauge
            preset_manager: root.preset_manager
            brimla: root.brimla
            settings: root.settings
            disable_save_preset: !root.selected_gauge
            onImport_system_preset: (preset_id) => root._import_system_preset(preset_id)
            onImport_shared_preset: (preset) => root._import_shared_preset(preset)
            onSave_preset_requested: root._save_preset()
            onLogin_request: root.on_login_request()
        }
    }
}
