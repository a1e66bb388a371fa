import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Theme
import Brimla.Dashboard

// The lap playback control at the bottom of the dashboard: reset, play or pause, 2x and 3x,
// the elapsed time and a slider over the longest lap; a collapse button folds it away.
// The rules are DataPlaybackControl's (`control`); `window_width` is the drawing area's width.
Item {
    id: root

    property DataPlaybackControl control: DataPlaybackControl {}
    property real window_width: parent ? parent.width : 0
    readonly property bool narrow: window_width <= 300

    x: parent ? (parent.width - width) / 2 : 0
    width: control.layout_mode === 0 ? Math.max(0, window_width - 160) : window_width
    height: 88 + (narrow ? 48 : 0)
    opacity: control.blocked ? 0 : 1
    clip: true

    Binding {
        target: root.control
        property: "window_width"
        value: root.window_width
    }

    Rectangle {
        id: container
        objectName: "playback_container"
        anchors.horizontalCenter: parent.horizontalCenter
        // The container slides down by container_y (upward positive) when collapsed.
        y: root.height - height - root.control.container_y
        width: root.width
        height: content.implicitHeight
        color: Theme.bg_dark
        enabled: root.control.visible

        ColumnLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            GridLayout {
                Layout.alignment: Qt.AlignHCenter
                flow: root.narrow ? GridLayout.TopToBottom : GridLayout.LeftToRight
                rows: root.narrow ? 2 : 1
                columnSpacing: 10
                rowSpacing: 0

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    TouchRippleIconButton {
                        objectName: "reset_button"
                        icon: "skip-previous"
                        onRelease: root.control.reset()
                    }
                    TouchRippleIconButton {
                        objectName: "play_button"
                        icon: root.control.state === "play" ? "pause" : "play"
                        onRelease: root.control.state === "play" ? root.control.pause() : root.control.start()
                    }
                    TouchRippleIconButton {
                        objectName: "ff2_button"
                        icon: "fast-forward"
                        color: root.control.playback_speed === "2x" ? Theme.accent_color : Theme.primary_color
                        onRelease: root.control.fast_forward_2x()
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    TouchRippleIconButton {
                        objectName: "ff3_button"
                        icon: "fast-forward"
                        color: root.control.playback_speed === "3x" ? Theme.accent_color : Theme.primary_color
                        onRelease: root.control.fast_forward_3x()
                        Text {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            text: "3"
                            color: parent.color
                            font.pixelSize: 12
                            font.weight: Font.Bold
                        }
                    }
                    Text {
                        objectName: "elapsed_time"
                        Layout.preferredWidth: 70
                        text: root.control.elapsed_time_display
                        textFormat: Text.PlainText
                        color: Theme.text_color
                        font.family: Fonts.text_family
                        font.weight: Fonts.weight("bold")
                        font.pixelSize: 16
                    }
                }
            }
            Slider {
                id: slider
                objectName: "progress_slider"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                from: 0
                to: 1
                value: root.control.playback_progress
                onPressedChanged: if (pressed) root.control.seek_progress(value)
                onMoved: root.control.seek_progress(value)
            }
        }
    }

    TouchRippleIconButton {
        objectName: "collapse_button"
        width: 45
        height: 45
        icon_size: 20
        icon: root.control.visible ? "arrow-collapse-down" : "arrow-expand-up"
        x: root.control.visible ? root.width - width : (root.width - width) / 2
        y: root.control.visible ? 0 : root.height - height
        enabled: !root.control.blocked
        visible: !root.control.blocked
        disabled_color: "transparent"
        onRelease: root.control.toggle_visible()
    }
}
