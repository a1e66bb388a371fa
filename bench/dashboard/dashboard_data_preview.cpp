// The laps list and the playback control against an in-process dev service, to look at them as a
// user would until the dashboard screen hosts them: two event devices of the live event are
// opened, three laps are ticked (downloaded by the lap selection worker) and played back at 2x.
//
//   dashboard_data_preview                  shows the window until it is closed
//   dashboard_data_preview --grab out.png   grabs the window after the laps play and quits
//   dashboard_data_preview --live           also follows event device 1's live stream (its
//                                           completed laps appear in the list; playback is
//                                           blocked while a live device is listed)
#include "bench/gauge/preview_window.h"
#include "core/connection/brimla_connection.h"
#include "core/live/brimla_livestream.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_wiring.h"
#include "dashboard/selection/lap_selection_worker.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;

namespace {

const char *SCENE = R"(
import QtQuick
import Brimla.Dashboard
Rectangle {
    width: 1000; height: 700
    color: "#1c1c1c"
    Text {
        objectName: "status"
        x: 20; y: 20; width: 700
        color: "white"
        font.pixelSize: 16
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    LapsList {
        objectName: "laps"
        anchors.right: parent.right
        width: 250; height: parent.height - 100
    }
    PlaybackControl {
        objectName: "playback"
        window_width: parent.width
        y: parent.height - height
    }
}
)";

const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab = bench_preview::grab_option();
    QCommandLineOption live_option(QStringLiteral("live"), QStringLiteral("Follow event device 1's live stream."));
    parser.addOption(grab);
    parser.addOption(live_option);
    parser.addHelpOption();
    parser.process(app);

    // The service, signed in as its demo racer.
    dev::DevService service;
    dev::LapStreamOptions options;
    options.sample_rate_hz = 5;
    dev::attach_lap_streams(service, options);
    if (!service.listen())
        qFatal("dashboard_data_preview: the dev service does not listen");
    dev::LiveTelemetryServer live_server;
    live_server.attach(service);
    live_server.listen();
    register_brimla_application(APP_ID, QString(), service.base_url());
    BrimlaToken token;
    token.token = service.issue_token(service.data().users.firstKey());
    token.token_type = QStringLiteral("Bearer");
    BrimlaLivestream livestream;
    BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount(), &livestream);

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    QQuickItem *root = preview::load_scene(engine, window, SCENE, QStringLiteral("dashboard_data_preview.qml"));
    if (!root)
        return 1;
    auto *laps = root->findChild<LapsListView *>(QStringLiteral("laps"));
    auto *status = root->findChild<QObject *>(QStringLiteral("status"));
    auto *control = qvariant_cast<DataPlaybackControl *>(
        root->findChild<QQuickItem *>(QStringLiteral("playback"))->property("control"));

    // Wired as the dashboard wires them.
    DashboardColorSequence colors;
    DashboardSources sources;
    LapSelectionWorker worker(&sources);
    worker.set_service_token(connection.service_token());
    worker.set_livestream(&livestream);
    laps->set_color_sequence(&colors);
    laps->set_brimla_connection(&connection);
    wire_lap_selection(laps, &worker, &sources);
    QMap<QString, QString> marks;
    wire_playback(&worker, &sources, control, [&](const SourceRef &source, std::optional<int> index) {
        marks.insert(source.to_string(), index ? QString::number(*index) : QStringLiteral("-"));
    });
    QObject::connect(&livestream, &BrimlaLivestream::eventdevice, laps, [laps](const QJsonObject &body) {
        if (body.contains(QStringLiteral("newLap")))
            laps->append_new_lap_event(body.value(QStringLiteral("eventDeviceId")).toVariant(),
                                       body.value(QStringLiteral("newLap")).toObject().value("duration").toVariant(), body);
    });

    QTimer status_timer;
    QObject::connect(&status_timer, &QTimer::timeout, [&] {
        QStringList lines{QStringLiteral("Shown sources (sample under the playback marker):")};
        for (const SourceRef &source : sources.selected_sources())
            lines << QStringLiteral("  %1  sample %2").arg(source.to_string(), marks.value(source.to_string(), "-"));
        lines << QStringLiteral("Playback: %1 at %2, %3").arg(control->state(), control->playback_speed(),
                                                              control->elapsed_time_display());
        status->setProperty("text", lines.join('\n'));
    });
    status_timer.start(100);

    // Two devices of the live event, then three laps ticked once their lists are in.
    laps->open_eventdevice(service.base_url() + QStringLiteral("/api/v1/eventdevices/1"));
    laps->open_eventdevice(service.base_url() + QStringLiteral("/api/v1/eventdevices/2"));
    bool ticked = false;
    QObject::connect(laps, &LapsListView::laps_loading_changed, [&] {
        if (laps->laps_loading() || ticked)
            return;
        ticked = true;
        for (int row : {2, 3, 16})
            laps->select_lap(row, true);
        if (parser.isSet(live_option)) {
            livestream.open_connection(live_server.url().toString(),
                                       {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.token}});
            laps->set_livestream_state(1, true);
        }
    });
    QObject::connect(control, &DataPlaybackControl::laps_elapsed_times_changed, [&] {
        if (control->is_ready() && control->laps_elapsed_times().size() == 3 && control->state() == "pause")
            control->fast_forward_2x();
    });

    window.show();
    if (parser.isSet(grab))
        preview::grab_later(app, window, 5000, parser.value(grab));
    const int code = app.exec();
    livestream.close_connection();
    unregister_brimla_application();
    return code;
}
