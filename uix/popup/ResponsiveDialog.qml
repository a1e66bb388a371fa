import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix

// The modal dialog: a title line, one content widget and a right-aligned row of flat text
// buttons, sized so that the requested size always fits inside the window.
Popup {
    id: root

    property string title: ""
    property string title_align: "left"
    property real title_font_size: 17
    // left, top, right, bottom
    property var title_padding: [10, 3, 10, 3]
    property bool show_title_separator: false
    property bool dismiss_on_esc: true
    property real window_border_spacing: 10
    property var auto_dismiss_time: null
    property var auto_dismiss_callback: null

    // Requested size (0 unless given) and size hints (fractions of the window, or null).
    property real requested_width: 0
    property real requested_height: 0
    property var size_hint_x: null
    property var size_hint_y: null

    // The one content widget; writing an empty value keeps the old content.
    property Item content: null
    // Write an ordered map (object or list of [text, callback] pairs) to append buttons;
    // reading gives the buttons of the last write.
    property var buttons: []
    // The dialog builders' dialogs free themselves once closed (the closing callbacks have run by
    // then); a caller that keeps one to open it again sets this to false and owns it.
    property bool free_on_close: false
    // Its place among the shown popups (PopupStack): above every popup opened before it.
    readonly property int stack_level: PopupStack.level

    signal pre_open()
    signal pre_dismiss()
    signal dismissed()

    property Item _content_kept: null
    property var _callbacks: ({})
    property var _button_list: []
    property bool _writing_buttons: false

    function dismiss() { root.close() }

    function set_button_callback(button_text, callback) {
        if (!Object.keys(root._callbacks).includes(button_text)) {
            const known = Object.keys(root._callbacks).map(t => "'" + t + "'").join(", ")
            throw new Error("No buttons match the specified text. Available buttons: [" + known + "]")
        }
        root._callbacks[button_text] = callback ? callback : function() {}
    }

    function clear_buttons() {
        for (let i = buttons_row.children.length - 1; i >= 0; --i) {
            const b = buttons_row.children[i]
            b.parent = null
            b.destroy()
        }
        root._callbacks = {}
        root._button_list = []
        root._writing_buttons = true
        root.buttons = []
        root._writing_buttons = false
    }

    function buttons_and_callbacks() {
        const out = {}
        for (const b of root._button_list)
            out[b.text] = { "button": b, "callback": root._callbacks[b.text] }
        return out
    }

    function _resolve_callback(text) {
        const cb = root._callbacks[text]
        return cb ? cb : function() {}
    }

    function _load_buttons(map) {
        const entries = Array.isArray(map) ? map : Object.keys(map).map(k => [k, map[k]])
        const made = []
        for (const entry of entries) {
            const text = String(entry[0])
            const button = button_component.createObject(buttons_row, { "text": text })
            // The callback is the one stored under the button's text when it is released.
            button.release.connect(function() { root._resolve_callback(button.text)(button) })
            root._callbacks[text] = entry[1] ? entry[1] : function() {}
            made.push(button)
        }
        root._button_list = made
        root._writing_buttons = true
        root.buttons = made
        root._writing_buttons = false
    }

    function _adjust_dimensions() {
        if (!root.parent)
            return
        const fitted = DialogSizing.fit(root.requested_width, root.requested_height, root.parent.width,
                                        root.parent.height, root.window_border_spacing,
                                        root.size_hint_x, root.size_hint_y)
        root.width = fitted.width
        root.height = fitted.height
    }

    onButtonsChanged: {
        if (root._writing_buttons || !root.buttons)
            return
        root._load_buttons(root.buttons)
    }
    onContentChanged: {
        if (!root.content) {
            if (root._content_kept)
                root.content = root._content_kept
            return
        }
        if (root._content_kept && root._content_kept !== root.content)
            root._content_kept.parent = null
        root._content_kept = root.content
        root.content.parent = content_container
        root.content.anchors.fill = content_container
    }
    onWindow_border_spacingChanged: fitting.restart()
    onParentChanged: root._adjust_dimensions()
    onAboutToShow: {
        esc.active = true
        root.pre_open()
        root._adjust_dimensions()
    }
    onOpened: root._check_trigger_auto_dismiss()
    onAboutToHide: {
        esc.active = false
        root.pre_dismiss()
        auto_dismiss.stop()
    }
    onClosed: {
        root.dismissed()
        if (root.free_on_close)
            root.destroy()
    }

    function _check_trigger_auto_dismiss() {
        auto_dismiss.stop()
        if (typeof root.auto_dismiss_time === "number" && root.auto_dismiss_time > 0) {
            auto_dismiss.interval = root.auto_dismiss_time
            auto_dismiss.restart()
        }
    }

    function _do_auto_dismiss() {
        const callback = root.auto_dismiss_callback
        if (typeof callback === "function")
            callback()
        else
            root.dismiss()
    }

    Connections {
        target: root.parent
        function onWidthChanged() { root._adjust_dimensions() }
        function onHeightChanged() { root._adjust_dimensions() }
    }

    ClockTimer {
        id: auto_dismiss
        onTriggered: root._do_auto_dismiss()
    }
    // The fitting after a change of the border spacing runs before the next frame.
    ClockTimer {
        id: fitting
        interval: 0
        onTriggered: root._adjust_dimensions()
    }

    // Escape goes to the dialog opened last and no further, whether or not it closes it.
    EscKeyHandler {
        id: esc
        item: root.parent
        onEsc_pressed: {
            if (root.dismiss_on_esc)
                root.dismiss()
        }
    }

    // Fitted into the window whatever item declares it.
    parent: Overlay.overlay
    modal: true
    dim: true
    // Takes the keys while it is the top of the stack; closing hands them back to the popup below.
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 5

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Item {
        // The shadow, 2.5 px lower than the dialog and reaching 30 px beyond it: a glow of
        // radius 10, spread 0.05 and corner radius 20 in black at 0.8, pre-rendered as a
        // nine-patch (scripts/make_dialog_glow.py). Its nine parts are cut from the picture
        // as pictures of their own, so they are drawn as the other pictures are (from the
        // texture atlas, with no drawing state of their own).
        Item {
            objectName: "dialog_glow"
            anchors.fill: parent
            anchors.margins: -30
            anchors.topMargin: -30 + 2.5
            anchors.bottomMargin: -30 - 2.5

            // Per part: column and row (0 the first corner, 1 the strip between, 2 the last corner).
            // The parts are children of this item (no ids inside a deferred background).
            Repeater {
                model: [[0, 0], [1, 0], [2, 0], [0, 1], [1, 1], [2, 1], [0, 2], [1, 2], [2, 2]]
                Image {
                    required property var modelData
                    readonly property int column: modelData[0]
                    readonly property int row: modelData[1]
                    readonly property int corner: 50
                    readonly property real area_width: parent ? parent.width : 0
                    readonly property real area_height: parent ? parent.height : 0
                    x: column === 0 ? 0 : column === 1 ? corner : area_width - corner
                    y: row === 0 ? 0 : row === 1 ? corner : area_height - corner
                    width: column === 1 ? Math.max(0, area_width - 2 * corner) : corner
                    height: row === 1 ? Math.max(0, area_height - 2 * corner) : corner
                    source: "dialog_glow.png"
                    // The picture: a corner, one texel, a corner (101 x 101).
                    sourceClipRect: Qt.rect(column === 0 ? 0 : corner + column - 1,
                                            row === 0 ? 0 : corner + row - 1,
                                            column === 1 ? 1 : corner, row === 1 ? 1 : corner)
                    fillMode: Image.Stretch
                    smooth: true
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Theme.default_background_color
            border.width: 1.25
            border.color: DialogSizing.brighten(Theme.default_background_color, 125)
        }
        PointHandler {
            onActiveChanged: {
                if (active)
                    root._check_trigger_auto_dismiss()
            }
        }
    }

    // The layout is the content item's one child (named, so kept out of the deferred contentItem).
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            id: title_label
            Layout.fillWidth: true
            visible: root.title !== ""
            text: root.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: root.title_font_size
            leftPadding: root.title_padding[0]
            topPadding: root.title_padding[1]
            rightPadding: root.title_padding[2]
            bottomPadding: root.title_padding[3]
            elide: Text.ElideRight
            horizontalAlignment: root.title_align === "center" ? Text.AlignHCenter
                               : root.title_align === "right" ? Text.AlignRight : Text.AlignLeft

            Rectangle {
                visible: root.show_title_separator && root.title !== ""
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 2
                color: Qt.rgba(1, 1, 1, 0.4)
            }
        }

        Item {
            id: content_container
            objectName: "content_container"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            id: buttons_row
            objectName: "buttons_container"
            Layout.alignment: Qt.AlignRight
            spacing: 10
        }
    }

    Component {
        id: button_component
        Button {
            id: button
            flat: true
            contentItem: Label {
                text: Markup.to_rich_text(button.text)
                textFormat: Text.RichText
                font: button.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.text_color
            }
            signal press()
            signal release()
            onPressed: button.press()
            onClicked: button.release()
        }
    }
}
