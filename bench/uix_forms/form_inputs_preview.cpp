// The toolkit's form inputs in rows and columns, as the editors place them.
//
//   form_inputs_preview                  shows the window until it is closed
//   form_inputs_preview --grab out.png   grabs the window after 1 s and quits
//
// Top: a spin field at its own width beside a filling block, and one in a row too narrow for
// it (its buttons stay 40 x 40). Middle: a drop-down over [value, text] pairs (numbers before
// texts). Bottom: two laid-out scroll containers, the left one's content fits (no bar), the
// right one's is taller than the view (its bar on the right). Right: a tile chooser made from
// JS and given its entries as a JS array, the second tile chosen.
#include "bench/common/preview_scene.h"
#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

const char *SCENE = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
Rectangle {
    id: root
    color: Theme.default_background_color
    ColumnLayout {
        x: 15; y: 10
        width: 490
        height: parent.height - 20
        spacing: 8
        Label { text: "SpinValueField in a row, at its own width"; font.pixelSize: 14 }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            SpinValueField { value: 12; min_value: 0; max_value: 20; Layout.fillWidth: false; Layout.fillHeight: false }
            Rectangle { Layout.fillWidth: true; implicitHeight: 40; color: "#3a3a3a" }
        }
        Label { text: "SpinValueField in a 120 dp row"; font.pixelSize: 14 }
        RowLayout {
            Layout.preferredWidth: 120
            Layout.maximumWidth: 120
            Layout.fillHeight: false
            SpinValueField { value: 123456; precision: 1; input_filter: "float"; Layout.fillWidth: true; Layout.fillHeight: false }
            Rectangle { Layout.fillWidth: true; implicitWidth: 200; implicitHeight: 40; color: "#3a3a3a" }
        }
        Label { text: "MappedSpinner over [[10, \"Ten\"], [2, \"Two\"], [\"auto\", \"Auto\"]]"; font.pixelSize: 14 }
        MappedSpinner {
            objectName: "pairs"
            Layout.fillHeight: false
            value_map: [[10, "Ten"], [2, "Two"], ["auto", "Auto"]]
        }
        Item { Layout.preferredHeight: 110 }
        Label { text: "ScrollContainer: content fits | content overflows"; font.pixelSize: 14 }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20
            ScrollContainer {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Rectangle { width: parent.width - 30; height: 80; color: "#546E7A" }
            }
            ScrollContainer {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Column {
                    width: parent.width - 30
                    spacing: 4
                    Repeater {
                        model: 30
                        Rectangle { width: parent.width; height: 30; color: "#546E7A"
                            Label { anchors.centerIn: parent; text: "Row " + (index + 1) } }
                    }
                }
            }
        }
    }
    Label { x: 530; y: 10; text: "ItemSelectorView, entries assigned from JS"; font.pixelSize: 14 }
    Item { id: chooser_place; x: 520; y: 35; width: 320; height: 400 }
    Component { id: chooser_component; ItemSelectorView { anchors.fill: parent } }
    Component { id: ref_component; ItemSelectionRef {} }
    Component.onCompleted: {
        const chooser = chooser_component.createObject(chooser_place)
        chooser.item_references = ["Popup", "Gauge Color", "LED"].map(
            (t) => ref_component.createObject(root, { "title": t, "key": t.toLowerCase() }))
        chooser.tiles[1].checked = true
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab = bench_preview::grab_option();
    parser.addOption(grab);
    parser.addHelpOption();
    parser.process(app);

    QQmlEngine engine;
    brimla::setup_qml_engine(&engine);
    QQuickWindow window;
    window.resize(860, 620);
    QQuickItem *root = bench_preview::load_scene_filling(engine, window, SCENE, QUrl(QStringLiteral("qrc:/form_inputs_preview.qml")));
    if (!root)
        return 1;
    window.show();
    // The drop-down's list open, to see its entries.
    QTimer::singleShot(300, [&] {
        if (auto *pairs = root->findChild<QObject *>(QStringLiteral("pairs")))
            QMetaObject::invokeMethod(pairs->property("popup").value<QObject *>(), "open");
    });
    if (parser.isSet(grab))
        bench_preview::grab_later(app, window, 1000, parser.value(grab));
    return app.exec();
}
