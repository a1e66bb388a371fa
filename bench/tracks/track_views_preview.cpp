// The track views in one window: at the left a track map of the first installed track with two
// laps (the second, a wider line with heat colours, reaches past the outline, so the drawing is
// fitted again) and two markers; at the right the track picker on a store seeded from the
// installed tracks, whose "Update" reads the venues of a dev service started in this process.
//
//   track_views_preview                               shows the window until it is closed
//   track_views_preview --screen update               all regions, and "Update" pressed once the window is up
//   track_views_preview --screen update_error         the same against a catalogue that fails
//   track_views_preview --screen multi                 the picker in multiple choice, three chosen
//   track_views_preview --grab out.png [--screen S] [--delay s]   grabs the window after 2 s and quits
#include "bench/common/preview_scene.h"
#include "core/tracks/track_manager.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"
#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"
#include "views/tracks/track_map_view.h"
#include "views/tracks/tracks_browser_base.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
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
    property alias map: map
    property alias browser: browser
    property alias chosen: chosen
    TrackMapView {
        id: map
        objectName: "track_map"
        x: 10; y: 10
        width: parent.width * 0.45 - 20
        height: parent.height - 60
        track_color: Theme.primary_color
    }
    Label {
        id: chosen
        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15
        textFormat: Text.PlainText
        text: "Chosen: " + browser.selected_tracks_ids.join(", ")
    }
    TracksBrowser {
        id: browser
        objectName: "tracks_browser"
        x: parent.width * 0.45
        width: parent.width * 0.55 - 10
        height: parent.height
    }
    Toast { global: true }
}
)";

QList<GeoPoint> scaled(const QList<GeoPoint> &points, double factor)
{
    double lat = 0, lon = 0;
    for (const GeoPoint &p : points) {
        lat += p.latitude;
        lon += p.longitude;
    }
    lat /= double(points.size());
    lon /= double(points.size());
    QList<GeoPoint> out;
    for (const GeoPoint &p : points)
        out.append(GeoPoint(lat + (p.latitude - lat) * factor, lon + (p.longitude - lon) * factor));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab = bench_preview::grab_option();
    QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("update or multi."), QStringLiteral("name"));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Seconds before the grab (2)."), QStringLiteral("s"),
                             QStringLiteral("2"));
    parser.addOption(grab);
    parser.addOption(delay);
    parser.addOption(screen);
    parser.addHelpOption();
    parser.process(app);

    dev::DevService service;
    dev::DevCatalogue catalogue;
    catalogue.attach(service);
    if (service.listen(0) == 0) {
        std::fprintf(stderr, "track_views_preview: the dev service could not listen\n");
        return 1;
    }
    QTemporaryDir user_dir;
    TrackManager store(user_dir.path(), QStringLiteral(BRIMLA_BASE_DIR));
    store.set_catalogue_base_url(service.base_url());
    bool loaded = false;
    store.init({}, [&] { loaded = true; }, [&](const QString &error) {
        std::fprintf(stderr, "track_views_preview: %s\n", qPrintable(error));
        loaded = true;
    });
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Keep only a few installed tracks, so that "Update" has something to bring.
    const QStringList ids = store.track_ids();
    for (qsizetype i = 6; i < ids.size(); ++i)
        QFile::remove(QDir(store.tracks_user_dir()).filePath(ids[i] + QStringLiteral(".json")));
    store.load_tracks();

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    window.setTitle(QStringLiteral("Track views"));
    window.resize(1100, 640);
    QQuickItem *root = bench_preview::load_scene_filling(engine, window, SCENE, QUrl(QStringLiteral("qrc:/track_views_preview.qml")));
    if (!root)
        return 1;

    auto *map = root->findChild<TrackMapView *>(QStringLiteral("track_map"));
    auto *browser = root->findChild<TracksBrowserBase *>(QStringLiteral("tracks_browser"));
    const std::optional<TrackMap> track = store.get_track_by_id(store.track_ids().value(0));
    if (track) {
        map->setTrackPoints(track->map_points);
        map->set_sector_points(track->sector_points);
        map->set_start_point(track->start_finish_point);
        map->add_path(QStringLiteral("lap 1"), scaled(track->map_points, 0.97), {0.2, 0.8, 1.0, 1.0});
        const QList<GeoPoint> wide = scaled(track->map_points, 1.12);
        map->add_path(QStringLiteral("lap 2"), wide, {1.0, 1.0, 1.0, 1.0});
        QList<double> heat;
        for (qsizetype i = 0; i < wide.size(); ++i)
            heat.append(50.0 + 50.0 * std::sin(double(i) / double(wide.size()) * 6 * M_PI));
        map->add_heat_values(QStringLiteral("lap 2"), heat);
        map->add_marker(QStringLiteral("lap 1"), Rgba{0.2, 0.8, 1.0, 1.0});
        map->add_marker(QStringLiteral("lap 2"), Rgba{1.0, 0.6, 0.0, 1.0});
        map->update_marker(QStringLiteral("lap 1"), scaled(track->map_points, 0.97).value(10));
        map->update_marker(QStringLiteral("lap 2"), wide.value(wide.size() / 2));
        if (!parser.value(screen).startsWith(QStringLiteral("update")))
            browser->set_current_location(track->centerpoint());
    }
    const QString which = parser.value(screen);
    if (which == QStringLiteral("update_error"))
        catalogue.fail_next(100, QStringLiteral("/api/v1/venues"));
    browser->set_multi_select(which == QStringLiteral("multi"));
    browser->set_track_manager(&store);

    window.show();
    QTimer::singleShot(300, [&] {
        if (which.startsWith(QStringLiteral("update"))) {
            QMetaObject::invokeMethod(root->findChild<QObject *>(QStringLiteral("update_button")), "release");
        }
        if (which == QStringLiteral("multi")) {
            QVariantList chosen;
            for (const QString &id : store.track_ids().mid(0, 3))
                chosen.append(id);
            browser->update_selected_tracks(chosen);
        }
    });
    if (parser.isSet(grab))
        bench_preview::grab_later(app, window, int(parser.value(delay).toDouble() * 1000), parser.value(grab));
    return app.exec();
}
