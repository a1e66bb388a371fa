// A dashboard page's worth of gauge hosts fed by a small data source with generated laps, to use
// the gear, its menu, the "Customize Gauge" / "Add Gauge" editor and the Customize Channel popup
// as a user would until the dashboard hosts gauges: an Analog gauge of RPM, a Digital gauge of
// the gear with a text value, and an empty slot whose "Add Gauge" dialog opens at start.
//
//   gauge_host_preview                     shows the window until it is closed
//   gauge_host_preview --grab out.png      grabs the page after 1.5 s and quits
//   gauge_host_preview --editor out.png    opens the editor of the Analog gauge, grabs it, quits
//   gauge_host_preview --channel out.png   opens the Customize Channel popup of RPM, grabs it, quits
//   gauge_host_preview --add out.png       grabs the empty slot's "Add Gauge" dialog and quits
#include "core/alerts/dashboard_state.h"
#include "core/settings/brimla_user_prefs.h"
#include "gauge/editor/customize_channel_popup.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/editor/gauge_editor_logic.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/color/color_sequence.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

// The object names are the contract with main, which finds the three hosts by them and uses the
// pointers unchecked, so a rename here must be made there too. The row fills the page: 20 + 3 *
// 340 + 2 * 20 = 1080, leaving a margin of 20 on the right.
const char *SCENE = R"(
import QtQuick
import Brimla.Uix
import Brimla.Gauge
Rectangle {
    width: 1100; height: 700
    color: "#151515"
    Row {
        x: 20; y: 20
        spacing: 20
        ChannelAnalysisWidget { objectName: "analog"; width: 340; height: 340 }
        ChannelAnalysisWidget { objectName: "digital"; width: 340; height: 340 }
        ChannelAnalysisWidget { objectName: "empty"; width: 340; height: 340 }
    }
    Toast { global: true }
}
)";

// Stays between 1000 and 8000, since both sines are within one, so the curve fits the 0 to 9000
// range given to the RPM column.
double rpm_at(double t) { return 4500 + 3500 * std::sin(t * 0.9) * std::abs(std::sin(t * 0.23 + 0.4)); }

// The page's side: answers the hosts' requests from generated laps on a later frame.
class PreviewDataSource
{
public:
    // Builds every column once, each with 600 samples; the feed in main wraps its index at the
    // same 600, so the two must change together.
    explicit PreviewDataSource(const SourceRef &lap) : m_lap(lap)
    {
        std::vector<double> rpm, speed, gear;
        for (int i = 0; i < 600; ++i) {
            rpm.push_back(rpm_at(i * 0.05));
            speed.push_back(80 + 60 * std::sin(i * 0.02));
            // Gears 1 to 5 last 60 samples each, and the first 20 of every 150 samples are forced
            // to 0. Sample 200 gives 1 + 3 = 4, while sample 155 would be gear 3 but falls in the
            // neutral stretch and becomes 0.
            gear.push_back(double(1 + (i / 60) % 5) * (i % 150 < 20 ? 0 : 1));
        }
        m_columns.insert("RPM", make_column("RPM", lap, rpm, 0, 9000, 0, "rpm", "Car 12"));
        m_columns.insert("Speed", make_column("Speed", lap, speed, 0, 250, 1, "km/h", "Car 12"));
        m_columns.insert("Gear", make_column("Gear", lap, gear, 0, 6, 0, "", "Car 12"));
    }

    // The handlers capture this object by raw pointer and live as long as the host, so the source
    // must outlive every host attached to it.
    void attach(ChannelAnalysisWidget *host)
    {
        QObject::connect(host, &ChannelAnalysisWidget::request_data, host,
                         [this](ChannelAnalysisWidget *h, const QStringList &channels, const SourceRef &,
                                const DataAnswer &answer) {
                             // The requested source is ignored because there is just one lap. A
                             // channel without a column is left out of the results, so the answer
                             // may hold fewer entries than were asked for, or none.
                             ChannelResults results;
                             for (const QString &name : channels)
                                 if (m_columns.contains(name))
                                     results.insert(name, m_columns.value(name));
                             // Answers from the event loop rather than inside the request. The
                             // answer and results are copied, as the references are gone by then,
                             // and the host as context drops the call if it is deleted first.
                             QTimer::singleShot(0, h, [answer, results] { answer(results); });
                         });
        QObject::connect(host, &ChannelAnalysisWidget::request_available_channels, host,
                         [this](ChannelAnalysisWidget *, const QList<SourceRef> &, const ChannelsAnswer &answer) {
                             QList<ChannelMeta> metas;
                             for (const QString &name : m_columns.keys()) {
                                 const ChannelDataPtr c = m_columns.value(name);
                                 metas << ChannelMeta(name, c->units, c->min, c->max, c->precision);
                             }
                             // Unlike the data, the channel list is answered within the signal
                             // itself.
                             answer(metas);
                         });
        QObject::connect(host, &ChannelAnalysisWidget::gauge_updated, host,
                         [this](ChannelAnalysisWidget *h, const QStringList &channels) {
                             // This is the one place where a host is given the lap; main only
                             // configures gauges and moves the index.
                             h->select_channels(channels);
                             h->add_lap(m_lap);
                         });
        QObject::connect(host, &ChannelAnalysisWidget::remove, host,
                         [](ChannelAnalysisWidget *h) { h->setVisible(false); });
    }

private:
    SourceRef m_lap;
    ChannelResults m_columns;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Grab the page into <file> and quit."),
                            QStringLiteral("file"));
    QCommandLineOption editor(QStringLiteral("editor"), QStringLiteral("Grab the Analog gauge's editor."),
                              QStringLiteral("file"));
    QCommandLineOption channel(QStringLiteral("channel"), QStringLiteral("Grab the Customize Channel popup."),
                               QStringLiteral("file"));
    QCommandLineOption add(QStringLiteral("add"), QStringLiteral("Grab the empty slot's Add Gauge dialog."),
                           QStringLiteral("file"));
    parser.addOptions({grab, editor, channel, add});
    parser.addHelpOption();
    parser.process(app);
    import_gauge_plugins();

    // Settings live in a directory that is deleted on exit, so a run leaves nothing behind for the
    // next. It is declared before the settings so that it outlives them.
    QTemporaryDir data_dir;
    SystemSettings settings(data_dir.path(), QStringLiteral(BRIMLA_BASE_DIR), &BrimlaUserPrefs::create_instance);

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    window.resize(1100, 700);
    window.show();
    QQmlComponent component(&engine);
    component.setData(SCENE, QUrl(QStringLiteral("qrc:/gauge_host_preview.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qCritical("%s", qPrintable(component.errorString()));
        return 1;
    }
    // This sets the visual parent only; the window does not own the item, which is why main
    // deletes it at the end.
    root->setParentItem(window.contentItem());

    ColorSequence sequence;
    DashboardState state;
    const SourceRef lap(3, 1234);
    PreviewDataSource source(lap);
    auto *analog = root->findChild<ChannelAnalysisWidget *>(QStringLiteral("analog"));
    auto *digital = root->findChild<ChannelAnalysisWidget *>(QStringLiteral("digital"));
    auto *empty = root->findChild<ChannelAnalysisWidget *>(QStringLiteral("empty"));
    // Hosts are wired before the first update_gauge below, since a signal emitted before its
    // connection is lost.
    for (ChannelAnalysisWidget *host : {analog, digital, empty}) {
        host->set_settings(&settings);
        host->set_color_sequence(&sequence);
        host->set_dashboard_state(&state);
        source.attach(host);
    }

    analog->update_gauge(ConfigMap::from_variant_map(
        {{"Gauge Type", QVariantMap{{"gauge", "Analog"}}}, {"Channel", QVariantMap{{"channel", "RPM"}}}}));
    // The rule shows the value 0 as "N". At 20 ms a step, the neutral stretch lasts 0.4 s and
    // returns every 3 s within a lap.
    digital->update_gauge(ConfigMap::from_variant_map(
        {{"Gauge Type", QVariantMap{{"gauge", "Digital"}}},
         {"Channel", QVariantMap{{"channel", "Gear"}}},
         {"Text Values",
          QVariantMap{{"comparison_rules", QVariantList{QVariantMap{{"comparator", "="}, {"key", "0"}, {"value", "N"}}}}}}}));

    int step = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        step = (step + 1) % 600;
        analog->update_data_index(lap, step);
        digital->update_data_index(lap, step);
    });
    feed.start(20);

    // The file name is copied because the timer fires after this call has returned; window and app
    // may be referenced as both outlive the event loop. The options are tested in order, so the
    // first one set wins.
    auto grab_after = [&](int ms, const QString &file) {
        QTimer::singleShot(ms, [&window, &app, file] {
            window.grabWindow().save(file);
            app.quit();
        });
    };
    if (parser.isSet(grab)) {
        grab_after(1500, parser.value(grab));
    } else if (parser.isSet(editor)) {
        QTimer::singleShot(1200, [analog] { analog->show_customize_dialog(); });
        grab_after(2200, parser.value(editor));
    } else if (parser.isSet(channel)) {
        QTimer::singleShot(1200, [analog] { analog->show_customize_dialog(); });
        // Each step gets its own delay so the one before can take effect: open at 1200 ms, switch
        // tab at 1700, open the popup at 2200, grab at 3000. The dialog is fetched when the timer
        // fires, not when it is set up.
        QTimer::singleShot(1700, [analog] {
            auto *editor_view = analog->customize_dialog()->property("editor").value<GaugeEditorLogic *>();
            editor_view->set_current_index(1);
        });
        QTimer::singleShot(2200, [analog] {
            auto *editor_view = analog->customize_dialog()->property("editor").value<GaugeEditorLogic *>();
            auto *picker = editor_view->tab(QStringLiteral("Channel"))->content();
            // Called by name, so renaming channel_customize or changing its argument type still
            // compiles and fails only at run time.
            QMetaObject::invokeMethod(picker, "channel_customize", Q_ARG(int, 1));
        });
        grab_after(3000, parser.value(channel));
    } else if (parser.isSet(add)) {
        QTimer::singleShot(1200, [empty] { empty->show_customize_dialog(); });
        grab_after(2200, parser.value(add));
    } else {
        // A new slot's dialog opens on the frame after the page adds it.
        QTimer::singleShot(1200, [empty] { empty->show_customize_dialog(); });
    }
    const int result = app.exec();
    // The feed's callback holds raw host pointers, so it stops before the hosts go. The scene is
    // deleted while the engine, settings, sequence, state and data source it was given still
    // exist.
    feed.stop();
    delete root;
    return result;
}
