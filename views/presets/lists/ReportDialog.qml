import QtQuick
import QtQuick.Controls
import Brimla.Uix
import Brimla.Views

// "Report preset": asks whether the preset (its name escaped, never markup) contains obscene,
// illegal or copyrighted content. The red button closes the dialog and sends the report; once
// the service has taken it the toast "Reported - Thank you for your attention" shows and
// `preset_reported_cb` is called. CANCEL sends nothing. Built, not opened, by
// PresetDialogs.report_dialog.
ResponsiveDialog {
    id: root

    readonly property string report_button_text: "[color=DB6B6B]YES, CONTINUE REPORTING[/color]"
    property var brimla: null
    property string rateable_type: "presets"
    property var rateable_id: null
    property string preset_name: ""
    property var preset_reported_cb: null
    readonly property string message: "[size=15dp]Preset name: [i]" + Markup.escape(root.preset_name)
                                      + "[/i][/size]\n\n[color=DB6B6B]Does this contain any obscene, "
                                      + "illegal, or copyrighted content?[/color]"

    function _report() {
        const brimla = root.brimla, type = root.rateable_type, id = root.rateable_id
        const callback = root.preset_reported_cb
        root.dismiss()
        PresetDialogs.submit_report(brimla, type, id, callback)
    }

    title: "Report preset"
    requested_width: 400
    requested_height: 300
    content: Label {
        objectName: "report_message"
        text: PresetViewRules.to_rich_text(root.message)
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
    }
    buttons: [["CANCEL", function() { root.dismiss() }], [root.report_button_text, function() { root._report() }]]
}
