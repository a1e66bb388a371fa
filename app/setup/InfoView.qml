import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix

// The base of every setup step: the step's picture, its title and text, and the Next button
// (Done with a check on the last step). Entering a step makes its Next button pulse, unless
// the step says otherwise; leaving it, or getting ready to enter it, stops the pulse.
Item {
    id: root

    property var setup_config: null
    property string next_text: "Next"
    property string next_icon: Icons.fa("arrow-circle-right")
    property string background_source: ""
    property string title_text: ""
    property string info_text: ""
    property bool is_last: false
    property var settings: null
    property var brimla_connection: null
    // Whether Next answers; Enter moves on whatever it says.
    property alias next_enabled: next_button.enabled
    property bool pulse_on_enter: true
    readonly property bool portrait: height > width
    // The bottom of the title and text, for what a step lays out below them.
    readonly property real info_bottom: info_column.y + info_column.height
    // The step's own widgets go here, over the picture and under the buttons.
    default property alias content: step_content.data
    property alias next_button: next_button

    signal next()

    function select_next() { root.next() }
    function on_pre_enter() { next_button.pulsing = false }
    function on_enter() {
        if (root.pulse_on_enter)
            next_button.pulsing = true
    }
    function on_leave() { next_button.pulsing = false }
    // A tap on a reference in the text: nothing in any step.
    function on_info_ref(ref) {}

    onIs_lastChanged: {
        root.next_text = root.is_last ? "Done" : "Next"
        root.next_icon = root.is_last ? Icons.fa("check") : Icons.fa("arrow-circle-right")
    }

    StackView.onActivating: root.on_pre_enter()
    StackView.onActivated: root.on_enter()
    StackView.onDeactivating: root.on_leave()

    Image {
        objectName: "setup_background"
        width: root.width
        height: Math.max(0, Math.min(root.height - 80, root.width / 1.7777))
        anchors.bottom: root.bottom
        anchors.bottomMargin: root.portrait ? 120 : 0
        source: root.background_source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        sourceSize.width: 1280
    }

    Column {
        id: info_column
        anchors.top: root.top
        anchors.left: root.left
        anchors.right: root.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10

        FieldLabel {
            objectName: "setup_title"
            width: parent.width
            height: 60
            text: root.title_text
            font.pixelSize: 40
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            width: parent.width
            height: root.portrait ? 300 : 150
            color: Qt.rgba(0, 0, 0, 0.2)

            FieldLabel {
                objectName: "setup_info"
                anchors.fill: parent
                anchors.margins: 5
                weight: "exlight"
                markup: true
                text: root.info_text
                font.pixelSize: 25
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                verticalAlignment: Text.AlignTop
                onLinkActivated: function(link) { root.on_info_ref(link) }
            }
        }
    }

    Item {
        id: step_content
        anchors.fill: parent
    }

    LabelIconButton {
        id: next_button
        objectName: "setup_next"
        width: 130
        height: 50
        anchors.right: root.right
        anchors.bottom: root.bottom
        anchors.margins: 10
        title: root.next_text
        icon: root.next_icon
        // Off reads as off.
        opacity: enabled ? 1.0 : 0.5
        title_font_size: height / 2
        icon_size: height / 2
        onRelease: root.select_next()
    }
}
