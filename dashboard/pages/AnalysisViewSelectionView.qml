import QtQuick
import Brimla.Uix
import Brimla.Dashboard

// A list of the page layouts to choose from: one button per layout type, titled.
Item {
    id: root

    property var current_view: null
    property var available_views: AnalysisViewFactory.types_titles()
    signal view_selected(string view_type)

    ScrollContainer {
        id: scroll
        anchors.fill: parent
        Column {
            width: scroll.width
            spacing: 10
            Repeater {
                model: Object.keys(root.available_views).sort()
                delegate: BetterButton {
                    required property string modelData
                    width: scroll.width
                    height: 40
                    text: root.available_views[modelData]
                    tag: modelData
                    onPressed: {
                        root.current_view = text
                        root.view_selected(tag)
                    }
                }
            }
        }
    }
}
