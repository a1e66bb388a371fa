import QtQuick
import Brimla.Theme
import Brimla.Uix

// A row of a settings panel bound to one option: its title, its description and, at the right,
// the value (the `value_content` children, by default the value's text). A release on the row
// emits `release`; set_value stores a new text through the panel.
Item {
    id: item

    property var panel: null
    property string title: ""
    property string desc: ""
    property string section: ""
    property string key: ""
    property string value: ""
    // The value as shown (an item type may show a short text of its own).
    property string shown_value: value
    property real value_width: Math.max(120, width * 0.35)
    default property alias value_content: value_area.data
    readonly property alias value_area: value_area
    readonly property alias title_label: title_label
    readonly property alias desc_label: desc_label
    property bool selectable: true

    signal release()

    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    height: implicitHeight

    function load_value() {
        const config = item.panel ? item.panel.config : null
        item.value = config && item.key.length > 0 && config.has_option(item.section, item.key)
            ? config.get(item.section, item.key) : ""
    }

    function set_value(text) {
        if (item.panel)
            item.panel.write_value(item.section, item.key, String(text))
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.default_items_bg_hover_color
        visible: mouse.pressed && item.selectable
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: item.selectable
        onClicked: item.release()
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: value_area.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            id: title_label
            width: parent.width
            text: item.title
            textFormat: Text.PlainText
            color: Theme.text_color
            font.pixelSize: 15
            elide: Text.ElideRight
        }
        Text {
            id: desc_label
            width: parent.width
            visible: text.length > 0
            text: item.desc
            textFormat: Text.PlainText
            color: Theme.secondary_foreground_color
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }

    Item {
        id: value_area
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: item.value_width

        Text {
            objectName: "setting_value"
            anchors.fill: parent
            visible: item.shown_value.length > 0 && value_area.children.length === 1
            text: item.shown_value
            textFormat: Text.PlainText
            color: Theme.text_color
            font.pixelSize: 15
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    }
}
