import QtQuick
import QtQuick.Controls
import Brimla.App
import Brimla.Uix

// The preferences step: the preferred units, read from the preferences when the step gets
// its settings and written back at every change. Its Next button does not pulse.
InfoView {
    id: root
    objectName: "PreferencesSetupView"

    property SetupController setup_controller: null
    property string preferred_units: ""

    pulse_on_enter: false

    function _read() {
        if (root.settings && root.setup_controller)
            root.preferred_units = root.setup_controller.preferred_units()
    }
    onSettingsChanged: root._read()
    onSetup_controllerChanged: root._read()
    onPreferred_unitsChanged: {
        if (root.settings && root.setup_controller && root.preferred_units.length > 0
                && root.preferred_units !== root.setup_controller.preferred_units())
            root.setup_controller.set_preferred_units(root.preferred_units)
    }

    Column {
        objectName: "setup_preferences_form"
        x: 5
        // Below the step's text, which a centred column would cover in a low window.
        y: Math.max((root.height - height) / 2, root.info_bottom + 10)
        width: Math.min(450, root.width - 10)
        height: 340
        spacing: 5

        Row {
            width: parent.width
            height: 50
            spacing: 10
            FieldLabel {
                width: parent.width - units.width - parent.spacing
                height: parent.height
                text: "Preferred Units"
                font.pixelSize: height * 0.6
                verticalAlignment: Text.AlignVCenter
            }
            BetterSpinner {
                id: units
                objectName: "setup_units"
                width: 200
                height: parent.height
                // "no conversion" fits beside the arrow.
                font.pixelSize: Math.max(1, height * 0.4)
                values: ["no conversion", "metric", "imperial"]
                text: root.preferred_units
                onTextChanged: {
                    if (units.text.length > 0 && units.text !== root.preferred_units)
                        root.preferred_units = units.text
                }
            }
        }
        FieldLabel {
            width: parent.width
            text: "We'll auto-convert data to your preferred units as best as possible."
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }
}
