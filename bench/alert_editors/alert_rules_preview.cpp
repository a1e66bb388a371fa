// The alert rule editor of an "RPM" channel (0 to 10000, no decimals) on a demo collection, in a
// window the size of the Customize Channel popup, with the editor's title above it. The editor
// works on a copy of the collection; SAVE prints the stored form of the copy, CANCEL the
// untouched original.
//
//   alert_rules_preview                              shows the window until it is closed
//   alert_rules_preview --screen group_list          opens the first rule
//   alert_rules_preview --grab out.png [--screen S]  grabs the window after 1 s and quits
//
// Screens: rule_list, group_list (the first rule), group_list_narrow, action_editor (the popup
// action of the first rule), color_editor (the colour action of the second rule),
// select_action (adding an action to the third rule), delete_rule (the confirmation of the
// first rule), empty (a channel without rules).
#include "bench/common/preview_scene.h"
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule_collection.h"
#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;

namespace {

const char *SCENE = R"(
import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix
import Brimla.Views
Rectangle {
    id: root
    color: Theme.default_background_color
    property alias view: view
    signal save()
    signal cancel()
    Label {
        id: caption
        x: 15; y: 8
        width: parent.width - 30
        text: view.title
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.bold: true
        elide: Text.ElideRight
    }
    AlertRulesView {
        id: view
        objectName: "alert_rules_view"
        y: 40
        width: parent.width
        height: parent.height - 40 - 50
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 5
        Button { text: "CANCEL"; flat: true; onClicked: root.cancel() }
        Button { text: "SAVE"; flat: true; onClicked: root.save() }
    }
    Toast { global: true }
}
)";

AlertRuleCollectionPtr demo_collection()
{
    auto shift = std::make_shared<AlertRule>(true, AlertRule::RANGE_GREATHER_THAN_EQUAL, 7000, QVariant(), 0, 1);
    shift->set_alert_actions({std::make_shared<PopupAlertAction>(QStringLiteral("Shift!"), QStringLiteral("triangle"),
                                                                 QList<double>{1.0, 0.75, 0.0, 1.0})});
    auto band = std::make_shared<AlertRule>(true, AlertRule::RANGE_BETWEEN, 3000, 6500, 2, 0);
    band->set_alert_actions({std::make_shared<ColorAlertAction>(QList<double>{0.1, 0.8, 0.2, 1.0})});
    auto stall = std::make_shared<AlertRule>(false, AlertRule::RANGE_LESS_THAN_EQUAL, QVariant(), 800, 0, 0);
    auto idle = std::make_shared<AlertRule>(true, AlertRule::RANGE_LESS_THAN_EQUAL, QVariant(), 1200, 3, 3);
    idle->set_alert_actions({std::make_shared<PopupAlertAction>(QStringLiteral("Stall?"), QStringLiteral("octagon")),
                             std::make_shared<ColorAlertAction>(QList<double>{0.2, 0.4, 1.0, 1.0})});
    return std::make_shared<AlertRuleCollection>(QStringLiteral("RPM"), QList<AlertRulePtr>{shift, band, stall, idle});
}

QVariant object_arg(QObject *object) { return QVariant::fromValue(object); }

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab = bench_preview::grab_option();
    QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Open <screen> first."),
                              QStringLiteral("screen"), QStringLiteral("rule_list"));
    parser.addOption(grab);
    parser.addOption(screen);
    parser.addHelpOption();
    parser.process(app);

    const QString start = parser.value(screen);
    const AlertRuleCollectionPtr stored =
        start == QLatin1String("empty") ? std::make_shared<AlertRuleCollection>(QStringLiteral("RPM")) : demo_collection();
    // The editor gets a copy, as the Customize Channel popup gives it.
    const AlertRuleCollectionPtr edited = stored->copy();

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    const bool narrow = start == QLatin1String("group_list_narrow");
    window.resize(narrow ? 400 : 650, narrow ? 760 : 500);
    QQuickItem *root = bench_preview::load_scene_filling(engine, window, SCENE, QUrl(QStringLiteral("qrc:/alert_rules_preview.qml")));
    if (!root)
        return 1;
    QObject::connect(root, SIGNAL(save()), &app, SLOT(quit()));
    QObject::connect(root, SIGNAL(cancel()), &app, SLOT(quit()));

    QObject *view = root->property("view").value<QObject *>();
    view->setProperty("channel", QStringLiteral("RPM"));
    view->setProperty("min_value", 0);
    view->setProperty("max_value", 10000);
    view->setProperty("precision", 0);
    view->setProperty("alertrule_collection", QVariant::fromValue<QObject *>(edited.get()));

    window.show();
    QTimer::singleShot(100, [&] {
        QObject *group_list = view->property("group_list").value<QObject *>();
        const QList<AlertRulePtr> &rules = edited->alert_rules();
        auto open_rule = [&](int i) {
            QMetaObject::invokeMethod(view, "_on_rule_select", Q_ARG(QVariant, object_arg(rules.value(i).get())));
        };
        if (start == QLatin1String("group_list") || start == QLatin1String("group_list_narrow"))
            open_rule(0);
        else if (start == QLatin1String("action_editor")) {
            open_rule(0);
            QMetaObject::invokeMethod(view, "_on_edit_action",
                                      Q_ARG(QVariant, object_arg(rules[0]->alert_actions()[0].get())));
        } else if (start == QLatin1String("color_editor")) {
            open_rule(1);
            QMetaObject::invokeMethod(view, "_on_edit_action",
                                      Q_ARG(QVariant, object_arg(rules[1]->alert_actions()[0].get())));
        } else if (start == QLatin1String("select_action")) {
            open_rule(2);
            QMetaObject::invokeMethod(group_list, "_add_action");
        } else if (start == QLatin1String("delete_rule")) {
            QObject *rule_list = view->property("rule_list").value<QObject *>();
            QMetaObject::invokeMethod(rule_list, "_delete", Q_ARG(QVariant, object_arg(rules[0].get())));
        }
    });
    if (parser.isSet(grab))
        bench_preview::grab_later(app, window, 1000, parser.value(grab));
    const int code = app.exec();
    std::printf("stored collection:\n%s\nedited copy:\n%s\n", stored->to_json().constData(),
                edited->to_json().constData());
    return code;
}
