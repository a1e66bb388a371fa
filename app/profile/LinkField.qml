import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// One link of the profile editor: the text field with its error line and a close button.
// Each change of the text and of the focus calls `save_link_cb(index, text, field)`; the close
// button calls `remove_text_field_cb(index, this)`.
Item {
    id: root

    property string text: ""
    property int index: 0
    property var save_link_cb: function(index, text, field) {}
    property var remove_text_field_cb: function(index, field) {}
    property string error_text: ""
    readonly property alias link_input: link_input

    implicitHeight: 50

    function _save() { root.save_link_cb(root.index, link_input.text, root) }

    RowLayout {
        anchors.fill: parent
        spacing: 4
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            TextField {
                id: link_input
                objectName: "link_input"
                text: root.text
                activeFocusOnTab: true
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onTabPressed: (event) => { link_input.nextItemInFocusChain().forceActiveFocus(); event.accepted = true }
                Layout.fillWidth: true
                onTextChanged: root._save()
                onActiveFocusChanged: root._save()
            }
            Text {
                objectName: "link_error"
                visible: root.error_text.length > 0
                text: root.error_text
                textFormat: Text.PlainText
                color: Theme.accent_color
                font.family: Fonts.text_family
                font.pixelSize: 12
            }
        }
        TouchRippleIconButton {
            objectName: "remove_link_button"
            icon: "close"
            Layout.alignment: Qt.AlignVCenter
            onRelease: root.remove_text_field_cb(root.index, root)
        }
    }
}
