import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The "Text Values" tab of the digital gauge: where the gauge's value equals a rule's key, the
// gauge shows the rule's text instead. Rules are listed above the bar that adds them.
TextValuesLogic {
    id: root

    readonly property alias key_input: key_input
    readonly property alias value_input: value_input
    readonly property alias add_button: add_button
    readonly property alias rule_list: list

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            objectName: "rule_list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            topMargin: 20
            bottomMargin: 20
            leftMargin: 15
            rightMargin: 15
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { width: 15 }
            model: root.rows
            delegate: RuleItem {
                required property var modelData
                width: ListView.view.width - 30
                index: modelData.index
                comparator: modelData.comparator
                key: modelData.key
                value: modelData.value
                update_action: function(i, field, text) { root.update_rule(i, field, text) }
                delete_action: function(i) { root.delete_rule(i) }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            color: ColorScheme.get_dark_background()

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: Qt.rgba(0.5, 0.5, 0.5, 1)
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 5
                anchors.bottomMargin: 5
                spacing: 10

                Text {
                    id: comparator_label
                    Layout.preferredWidth: 25
                    text: "="
                    textFormat: Text.PlainText
                    color: Theme.text_color
                    font.pixelSize: 30
                }
                TextFieldRect {
                    id: key_input
                    objectName: "key_input"
                    Layout.preferredWidth: 55
                    placeholderText: "Value"
                    maximumLength: 10
                    validator: RegularExpressionValidator { regularExpression: /-?[0-9]*\.?[0-9]*/ }
                }
                Text {
                    text: Icons.mdi("arrow-right-thin")
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Fonts.mdi_family
                    font.pixelSize: 25
                }
                TextFieldRect {
                    id: value_input
                    objectName: "value_input"
                    Layout.fillWidth: true
                    placeholderText: "Text"
                    maximumLength: 30
                }
                TouchRippleIconButton {
                    id: add_button
                    objectName: "add_rule"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    icon: "plus-circle"
                    onRelease: {
                        if (root.add_rule(comparator_label.text, key_input.text, value_input.text)) {
                            key_input.text = ""
                            value_input.text = ""
                        }
                    }
                }
            }
        }
    }
}
