// The track map made by the registry and fed as its host feeds it, in a window, with the user's
// preferences and a track store on a temporary folder: the track found from the laps (configured,
// saved and newest tracks), the outline with each lap's path, the marker at the lap's sample,
// the waiting state with its picture, the zoom bounds, the follow of the marker and the heat
// colouring with its legend.
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/tracks/track_manager.h"
#include "core/util/logger.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/trackmap/trackmap_gauge.h"
#include "uix/color/color_sequence.h"
#include "uix/testing/render_harness.h"
#include "views/tracks/track_map_view.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

namespace {

// Both refs carry 77 as their second number and differ in the first, so every lookup by lap has to
// use the whole ref to tell the two laps apart.
const SourceRef LAP1(1, 77);
const SourceRef LAP2(2, 77);
// The root item in make_gauge has the same 600 by 400 written into its QML, and pixel checks
// further down rest on it, such as the centre at (300, 200) and the zoomed size of 6000 by 4000.
// Change them together.
const QSize SIZE(600, 400);

// A ring of n points around the centre (degrees), starting east of it.
QList<GeoPoint> ring(double lat, double lon, double radius, int n)
{
    // The factor 0.66 is close to the cosine of 48 degrees (0.669), so a ring at latitude 48 comes
    // out about round on the ground. Angles run from east over north to west: with 400 points,
    // index 0 is east, 50 north-east, 100 north and 200 west. The first point is not repeated at
    // the end.
    QList<GeoPoint> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        out << GeoPoint(lat + radius * 0.66 * std::sin(a), lon + radius * std::cos(a));
    }
    return out;
}

// Builds the JSON that init() writes out as one track file. The outline is a ring of 48 points, so
// the sector points at 16 and 32 cut it into thirds, counted from the start and finish at point 0.
// The same date serves as created and updated, so the two cannot disagree about which track is
// newer.
QJsonObject venue(const QString &id, const QString &name, const QString &configuration, double lat, double lon,
                  const QString &created)
{
    QJsonArray outline;
    for (const GeoPoint &p : ring(lat, lon, 0.006, 48))
        outline.append(QJsonArray{p.latitude, p.longitude});
    return {{"id", id},
            {"URI", "https://tracks.example/api/v1/venues/" + id},
            {"name", name},
            {"configuration", configuration},
            {"length", 2.0},
            {"created", created},
            {"updated", created},
            {"track_map_array", outline},
            {"start_finish", outline.first()},
            {"sector_points", QJsonArray{outline[16], outline[32]}}};
}

// Alpha and Beta lie 1 km apart (Beta is newer), Far on another continent, Equator on latitude 0.
const QList<QJsonObject> &venues()
{
    // 0.009 degrees of latitude is about 1 km. The outlines reach 0.006 * 0.66 = 0.004 degrees
    // north and south of their centres, so Alpha and Beta stay apart while a lap around either one
    // is still near both. The track choice table depends on this.
    static const QList<QJsonObject> list{
        venue("201", "Alpha Ring", "", 48.0, 11.0, "2020-01-01T10:00:00Z"),
        venue("202", "Beta Park", "Short", 48.009, 11.0, "2021-01-01T10:00:00Z"),
        venue("203", "Far Speedway", "", 40.0, -100.0, "2022-01-01T10:00:00Z"),
        venue("204", "Equator Oval", "", 0.0, 30.0, "2019-01-01T10:00:00Z"),
    };
    return list;
}

// Packs latitude and longitude into one value per sample, so an index into the column is also an
// index into the list of points it was made from.
ChannelDataPtr position_column(const SourceRef &source, const QList<GeoPoint> &points)
{
    auto column = std::make_shared<ChannelData>();
    column->channel = QStringLiteral("Position");
    column->source = source;
    for (const GeoPoint &p : points)
        column->values.push_back(ChannelValue(p.latitude, p.longitude));
    return column;
}

} // namespace

// QtTest runs the private slots only, so the helpers above them are not taken for tests. init()
// and cleanup() run around each test, and around each row of a test with data, which gives every
// row its own folder, settings, tracks and colours.
class TestTrackmap : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SystemSettings> m_settings;
    std::unique_ptr<TrackManager> m_tracks;
    std::unique_ptr<RenderHarness> m_harness;
    std::unique_ptr<ColorSequence> m_sequence;
    // A plain pointer: setParentItem gives the gauge a place in the scene but no owner, so
    // cleanup() deletes it. It stays null until make_gauge has run.
    TrackmapGaugeBase *m_gauge = nullptr;

    // Makes the gauge through the registry by its name, then hands it configuration, services and
    // size. The settings, track manager and colour sequence are passed as raw pointers, so they
    // have to outlive the gauge. A test calls this before any helper that reads m_gauge, color_of
    // included.
    void make_gauge(const QVariantMap &config = {})
    {
        m_harness = std::make_unique<RenderHarness>(SIZE, Qt::black);
        QQuickItem *root = m_harness->show("import QtQuick\nItem { width: 600; height: 400 }");
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Track Map"), m_harness->engine());
        m_gauge = qobject_cast<TrackmapGaugeBase *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        QVariantMap full = config;
        // insert replaces an entry with the same key, so the gauge type is right whatever the
        // test's own configuration holds.
        full.insert("Gauge Type", QVariantMap{{"gauge", "Track Map"}});
        m_gauge->set_gauge_config(ConfigMap::from_variant_map(full));
        m_gauge->set_settings(m_settings.get());
        m_gauge->set_track_manager(m_tracks.get());
        m_gauge->set_color_sequence(m_sequence.get());
        m_gauge->setParentItem(root);
        m_gauge->setSize(QSizeF(SIZE));
        QVERIFY(m_gauge->track_view());
    }

    // Channels as the host asks for them, one lap's answer, then the coalesced refresh and the
    // map's redraw.
    void deliver(const QList<ChannelDataPtr> &columns)
    {
        // The results are keyed by channel name, so two columns of one channel in a single call
        // would leave just the later one. That is why tests with two laps call this once for each
        // lap.
        QStringList channels;
        ChannelResults results;
        for (const ChannelDataPtr &c : columns) {
            channels << c->channel;
            results.insert(c->channel, c);
        }
        m_gauge->add_results(channels, results);
    }
    QImage settle()
    {
        // Sixteen steps of 0.05 s, so work that is due at different moments within the 0.8 s gets
        // its turn in order. The first grab only draws a frame; the picture of the second is the
        // one returned.
        m_clock.advance_in_steps(0.8, 0.05);
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    QColor color_of(const SourceRef &source) const { return to_qcolor(m_gauge->lap_color(source)); }
    // The top 360 of the 400 rows. Colour counts taken here leave out whatever is drawn in the
    // bottom tenth of the gauge.
    QRect map_area() const { return QRect(0, 0, SIZE.width(), int(SIZE.height() * 0.9)); }

    // Window position of a lap's marker (the view answers it in its container's coordinates).
    QPointF marker_at(const SourceRef &source) const
    {
        // Without an index the view is asked for the marker where it stands, so reading the
        // position does not move it. Mapping through the container adds the shift made when the
        // view follows the marker. (-1, -1) stands for no marker.
        const auto at = m_gauge->track_view()->update_marker(TrackmapGaugeBase::path_key(source), std::nullopt);
        return at ? m_gauge->transform_container()->mapToScene(*at) : QPointF(-1, -1);
    }

    // Sends one wheel step at the middle of the window. Qt counts the angle in eighths of a
    // degree, so 120 is one notch of a common mouse; a positive angle zooms in here and a negative
    // one out. sendEvent delivers at once, so the zoom can be read straight after.
    void wheel(int angle)
    {
        const QPointF at(300, 200);
        QWheelEvent event(at, m_harness->window()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_harness->window(), &event);
    }

    QStringList saved() const
    {
        QStringList ids =
            m_settings->userPrefs()->get_pref_list(TrackmapGaugeBase::PREF_SECTION, TrackmapGaugeBase::PREF_OPTION);
        // Empty entries are dropped, so a stored list that reads back as one empty string compares
        // equal to a list with no ids.
        ids.removeAll(QString());
        return ids;
    }

private slots:
    // Runs once, ahead of all tests. The plugins have to be in before make_gauge asks the registry
    // for a gauge by name, and the waiting test reads its messages back from the logger.
    void initTestCase()
    {
        gauge_kinds_testing::import_gauge_kinds_plugins();
        Logger::install();
    }
    void init()
    {
        // The manual clock goes in before the settings, tracks and gauge are made, so that
        // whatever asks for the default clock while being built gets this one.
        Clock::set_default_clock(&m_clock);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SystemSettings>(m_dir->path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
        // The preferences load in the background; waiting here keeps a late load from mixing with
        // the ids a test stores.
        m_settings->userPrefs()->wait_until_loaded();
        const QString tracks_dir = m_dir->filePath("tracks");
        QDir().mkpath(tracks_dir + "/venues");
        for (const QJsonObject &v : venues()) {
            // The file object ends with each turn of the loop, which closes it and writes out its
            // buffer, so all four files are complete before load_tracks reads the folder.
            QFile f(tracks_dir + "/venues/" + v.value("id").toString() + ".json");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(v).toJson());
        }
        m_tracks = std::make_unique<TrackManager>(tracks_dir, QStringLiteral(BRIMLA_BASE_DIR));
        m_tracks->load_tracks();
        // QTRY_COMPARE keeps the event loop turning until all four tracks are there or its time
        // runs out, so no test starts with half a store.
        QTRY_COMPARE(m_tracks->track_ids().size(), venues().size());
        m_sequence = std::make_unique<ColorSequence>();
        // Comes last so that messages logged during the set-up are gone; the waiting test counts
        // on finding its two messages exactly once.
        Logger::clear_history();
    }
    void cleanup()
    {
        // The gauge goes first, because it was handed pointers to the settings, tracks and colours
        // and sits in the harness's scene. Deleting null is harmless when a test made no gauge.
        delete m_gauge;
        m_gauge = nullptr;
        m_harness.reset();
        m_sequence.reset();
        // Pending saves have to finish while the settings and the temporary folder still exist.
        // The folder is removed after everything that was given a path in it.
        m_settings->userPrefs()->wait_for_saves();
        m_settings.reset();
        m_tracks.reset();
        m_dir.reset();
        Clock::set_default_clock(nullptr);
    }

    // Two laps around Alpha Ring: the outline in the track's grey with each lap's path in its
    // own colour on it, the title the track's full name, the placeholder gone.
    void two_laps_are_drawn_on_the_outline_of_their_track()
    {
        // Beta Park is near as well and newer, so without this configured id the laps would bring
        // up Beta instead of Alpha.
        make_gauge({{"Track", QVariantMap{{"track_id", "201"}}}});
        QImage shot = m_harness->grab_window();
        // The outer lap just outside the outline, the inner one well inside it.
        deliver({position_column(LAP1, ring(48.0, 11.0, 0.0066, 300))});
        // The radii are 1.1 and 0.8 times the outline's 0.006. The inner lap should therefore be
        // about 80 percent as wide as the outline, which leaves room under the limit of 0.9
        // checked below.
        deliver({position_column(LAP2, ring(48.0, 11.0, 0.0048, 300))});
        shot = settle();
        QVERIFY(m_gauge->current_track());
        QCOMPARE(m_gauge->current_track()->track_id, QStringLiteral("201"));
        // The blank at the end belongs to the expected name; the comparison is exact.
        QCOMPARE(m_gauge->title(), QStringLiteral("Alpha Ring "));
        auto *title = m_gauge->findChild<QQuickItem *>("title_label");
        QCOMPARE(title->property("text").toString(), QStringLiteral("Alpha Ring "));
        QVERIFY(!m_gauge->findChild<QQuickItem *>("placeholder")->isVisible());
        // The test configured a track id and no centre, so last_center can only have been written
        // by the gauge itself, from the laps it was given.
        const QVariantList center = m_gauge->gauge_config().to_variant_map().value("Track").toMap().value("last_center").toList();
        QCOMPARE(center.size(), 2);
        QVERIFY(std::abs(center[0].toDouble() - 48.0) < 1e-3 && std::abs(center[1].toDouble() - 11.0) < 1e-3);

        const QColor lap1 = color_of(LAP1), lap2 = color_of(LAP2);
        // The pixel counts below tell the laps apart by colour alone, so they mean nothing unless
        // the two colours differ.
        QVERIFY(lap1 != lap2);
        const int outline = RenderHarness::count_color(shot, QColor(128, 128, 128), 10, map_area());
        const int path1 = RenderHarness::count_color(shot, lap1, 10, map_area());
        const int path2 = RenderHarness::count_color(shot, lap2, 10, map_area());
        QVERIFY2(outline > 1500 && path1 > 300 && path2 > 300,
                 qPrintable(QString("%1 %2 %3").arg(outline).arg(path1).arg(path2)));
        // The inner lap lies inside the outline's bounds, the outer one around it.
        const QRect outline_box = RenderHarness::color_bounds(shot.copy(map_area()), QColor(128, 128, 128), 10);
        const QRect inner = RenderHarness::color_bounds(shot.copy(map_area()), lap2, 10);
        const QRect outer = RenderHarness::color_bounds(shot.copy(map_area()), lap1, 10);
        QVERIFY(outline_box.contains(inner) && inner.width() < outline_box.width() * 0.9);
        QVERIFY(outer.width() > outline_box.width());
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("trackmap_two_laps.png"));
    }

    // Nothing held: the picture and "No track selected"; a refresh logs why it found nothing.
    void waiting_shows_the_placeholder_until_a_track_is_found()
    {
        make_gauge();
        // With no lap held there is no position to take a centre from. This one refresh has to log
        // each of the two messages once, and the settle after it must not repeat them.
        m_gauge->refresh_view();
        QImage shot = settle();
        QVERIFY(!m_gauge->current_track());
        QCOMPARE(m_gauge->findChild<QQuickItem *>("title_label")->property("text").toString(),
                 QStringLiteral("No track selected"));
        auto *placeholder = m_gauge->findChild<QQuickItem *>("placeholder");
        QVERIFY(placeholder->isVisible());
        // White at 0.3 over black, in the middle half of the gauge.
        const QRect middle(150, 100, 300, 200);
        // 0.3 * 255 is 76.5, hence the grey of 77. With a tolerance of 12 the outline's grey of
        // 128 is not counted, so the same count can be expected to be 0 once the map has replaced
        // the picture.
        const int faint = RenderHarness::count_color(shot, QColor(77, 77, 77), 12, middle);
        QVERIFY2(faint > 500, qPrintable(QString::number(faint)));
        const QStringList log = Logger::history();
        QVERIFY(log.filter("TrackmapGauge: Failure to get map center, missing data for latitude and longitude").size() == 1);
        QVERIFY(log.filter("TrackMapGauge: cannot get map center, skipping").size() == 1);

        deliver({position_column(LAP1, ring(48.0, 11.0, 0.006, 300))});
        shot = settle();
        QVERIFY(m_gauge->current_track());
        QVERIFY(!placeholder->isVisible());
        QCOMPARE(RenderHarness::count_color(shot, QColor(77, 77, 77), 12, middle), 0);
    }

    // QtTest pairs this table with the test of the same name without _data. A configured track
    // wins if it is near the laps, then a saved one that is near, then the newest near one.
    // saved_after shows what the choice does to the stored ids.
    void the_track_is_chosen_by_configuration_saved_ids_and_age_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("saved_before");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("saved_after");
        // Alpha and Beta are both near and Beta is from 2021, Alpha from 2020, so 202 is shown. It
        // was found and not configured, so it is not saved.
        QTest::newRow("newest near") << QString() << QStringList{} << 48.0 << 11.0 << "202" << QStringList{};
        QTest::newRow("saved near") << QString() << QStringList{"201"} << 48.0 << 11.0 << "201" << QStringList{"201"};
        // The configured 201 takes the place of its saved neighbour 202, while 203 on another
        // continent stays in the list.
        QTest::newRow("configured near beats saved neighbour")
            << "201" << QStringList{"202", "203"} << 48.0 << 11.0 << "201" << QStringList{"201", "203"};
        // The configured track is too far away to be shown but is saved all the same, so the id
        // shown and the id stored differ.
        QTest::newRow("configured far: newest near") << "203" << QStringList{} << 48.0 << 11.0 << "202" << QStringList{"203"};
        QTest::newRow("configured far: saved near")
            << "203" << QStringList{"201"} << 48.0 << 11.0 << "201" << QStringList{"201", "203"};
        // No track has the id 999, so it is neither shown nor saved, and the doubled 201 is stored
        // once.
        QTest::newRow("configured unknown") << "999" << QStringList{"201", "201"} << 48.0 << 11.0 << "201"
                                            << QStringList{"201"};
        // The saved track is not used when the laps are elsewhere: nothing is shown, and the saved
        // id is kept.
        QTest::newRow("nothing near") << QString() << QStringList{"201"} << 10.0 << 10.0 << QString() << QStringList{"201"};
        // A centre with latitude 0.0 is a real place and must not be taken for a missing value.
        QTest::newRow("centre on latitude 0") << QString() << QStringList{} << 0.0 << 30.0 << "204" << QStringList{};
    }
    void the_track_is_chosen_by_configuration_saved_ids_and_age()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, saved_before);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, shown);
        QFETCH(QStringList, saved_after);
        m_settings->userPrefs()->init_pref_section(TrackmapGaugeBase::PREF_SECTION);
        // The ids are stored before the gauge exists, so they are in place by the time the lap
        // makes it look for a track.
        m_settings->userPrefs()->set_pref_list(TrackmapGaugeBase::PREF_SECTION, TrackmapGaugeBase::PREF_OPTION, saved_before);
        QVariantMap config;
        if (!configured.isEmpty())
            config.insert("Track", QVariantMap{{"track_id", configured}});
        make_gauge(config);
        // The laps' median sits exactly on the given latitude (an odd count, symmetric ring).
        QList<GeoPoint> lap = ring(lat, lon, 0.006, 301);
        deliver({position_column(LAP1, lap)});
        settle();
        QCOMPARE(m_gauge->current_track() ? m_gauge->current_track()->track_id : QString(), shown);
        if (shown.isEmpty())
            QCOMPARE(m_gauge->title(), QStringLiteral("No track selected"));
        else
            QCOMPARE(m_gauge->title(), m_gauge->current_track()->full_name());
        QStringList after = saved();
        // The table lists the expected ids in sorted order, so the order in which they are stored
        // is not tested.
        after.sort();
        QCOMPARE(after, saved_after);
    }

    // The marker stands on the lap's sample and moves with the index; an index past the lap is
    // refused and leaves it where it was.
    void the_marker_follows_the_data_index()
    {
        make_gauge({{"Track", QVariantMap{{"track_id", "201"}}}});
        // A lap whose own colour differs from the position channel's.
        const QColor colour = to_qcolor(m_sequence->get_color(ColorKey(QStringLiteral("Position"))));
        SourceRef lap_ref(100, 91);
        // Tries refs from 100 up to 119 until one has a colour other than the position channel's.
        // The check further down that the colours differ fails if none did.
        for (int i = 101; color_of(lap_ref) == colour && i < 120; ++i)
            lap_ref = SourceRef(i, 91);
        const QColor lap_colour = color_of(lap_ref);
        const QList<GeoPoint> lap = ring(48.0, 11.0, 0.006, 400);
        deliver({position_column(lap_ref, lap)});
        settle();
        // A single lap is drawn in the colour of the position channel.
        QVERIFY(colour != lap_colour);
        const QString key = TrackmapGaugeBase::path_key(lap_ref);
        QCOMPARE(to_qcolor(m_gauge->track_view()->marker(key)->color), colour);
        QCOMPARE(to_qcolor(m_gauge->track_view()->path(key)->color), colour);
        // Counts pixels of the line's colour in a box of 25 by 25 around a point. The path has the
        // same colour and runs through the box, so the checks compare counts with and without the
        // marker.
        auto box_count = [&](const QImage &shot, QPointF at) {
            return RenderHarness::count_color(shot, colour, 10, QRect(at.toPoint() - QPoint(12, 12), QSize(25, 25)));
        };
        m_gauge->update_data_index(lap_ref, 0); // east of the centre
        QImage shot = settle();
        const QPointF east = marker_at(lap_ref);
        QVERIFY2(east.x() > 400 && std::abs(east.y() - 200) < 40, qPrintable(QString("%1 %2").arg(east.x()).arg(east.y())));
        const int east_with_marker = box_count(shot, east);
        m_gauge->update_data_index(lap_ref, 200); // west of it
        shot = settle();
        const QPointF west = marker_at(lap_ref);
        QVERIFY(west.x() < 200 && std::abs(west.y() - east.y()) < 3);
        // Once the marker has gone west, only the path is left in the eastern box, so its count
        // has to fall by more than 40.
        QVERIFY2(box_count(shot, west) > 60 && east_with_marker > box_count(shot, east) + 40,
                 qPrintable(QString("%1 %2 %3").arg(box_count(shot, west)).arg(east_with_marker).arg(box_count(shot, east))));
        // 400 samples end at index 399, so 400 is the first index that is out of range. The
        // position is read again afterwards to show that the refused call changed nothing.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, m_gauge->update_data_index(lap_ref, 400));
        QCOMPARE(marker_at(lap_ref), west);
    }

    void zoom_stays_within_its_bounds()
    {
        make_gauge();
        QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        QCOMPARE(buttons.size(), 3);
        // The host's option bar takes them; it turns invisible and fades in on use.
        QQuickItem bar;
        // The bar is a local item, so it is gone before cleanup() deletes the gauge.
        bar.setParentItem(m_gauge->parentItem());
        for (QQuickItem *b : buttons)
            b->setParentItem(&bar);
        // A new item has opacity 1, so 0 here shows that taking in the buttons changed the bar
        // itself.
        QCOMPARE(bar.opacity(), 0.0);
        QVERIFY(m_gauge->zoom_in_button()->isEnabled());
        QVERIFY(!m_gauge->zoom_out_button()->isEnabled());
        // More notches than the way up to the maximum needs, so the scale has to stop at the bound
        // and stay there.
        for (int i = 0; i < 120; ++i)
            wheel(120);
        QCOMPARE(m_gauge->zoom_scale(), TrackmapGaugeBase::MAX_ZOOM);
        QVERIFY(!m_gauge->zoom_in_button()->isEnabled());
        QVERIFY(m_gauge->zoom_out_button()->isEnabled());
        m_gauge->on_zoom_in();
        QCOMPARE(m_gauge->zoom_scale(), TrackmapGaugeBase::MAX_ZOOM);
        QCOMPARE(m_gauge->track_view()->size(), QSizeF(6000, 4000));
        // The zoomed view is centred on the window: (600 - 6000) / 2 = -2700 and (400 - 4000) / 2
        // = -1800.
        QCOMPARE(m_gauge->track_view()->position(), QPointF(-2700, -1800));
        // The markers shrink as the map grows, but not in strict proportion: from 0.7 at zoom 1, a
        // tenth would be 0.07, while 0.1 is expected here.
        QCOMPARE(m_gauge->track_view()->marker_scale(), 0.1);
        for (int i = 0; i < 95; ++i)
            wheel(-120);
        QCOMPARE(m_gauge->zoom_scale(), 1.0);
        QVERIFY(!m_gauge->zoom_out_button()->isEnabled());
        QCOMPARE(m_gauge->track_view()->marker_scale(), 0.7);
        // Goes through the button itself and not on_zoom_in(), so the link from button to gauge is
        // tested too. One press adds 0.1.
        QMetaObject::invokeMethod(m_gauge->zoom_in_button(), "press");
        QCOMPARE(m_gauge->zoom_scale(), 1.1);
        QVERIFY(m_gauge->zoom_out_button()->isEnabled());
        m_gauge->on_center_map();
        QCOMPARE(m_gauge->zoom_scale(), 1.0);
        QCOMPARE(m_gauge->track_view()->size(), QSizeF(SIZE));
    }

    void the_view_follows_the_marker_only_above_1_01_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("follows");
        QTest::newRow("1.0") << 1.0 << false;
        // Exactly on the limit: the view follows above 1.01, not at it.
        QTest::newRow("1.01") << 1.01 << false;
        QTest::newRow("1.02") << 1.02 << true;
        QTest::newRow("3") << 3.0 << true;
    }
    void the_view_follows_the_marker_only_above_1_01()
    {
        QFETCH(double, zoom);
        QFETCH(bool, follows);
        make_gauge();
        deliver({position_column(LAP1, ring(48.0, 11.0, 0.006, 400))});
        settle();
        m_gauge->set_zoom_scale(zoom);
        settle();
        // Index 100 is the northern end of the ring and 50 its north-east. Both moves fall before
        // the next frame, so the view has to centre on 50 alone.
        m_gauge->update_data_index(LAP1, 100);
        m_gauge->update_data_index(LAP1, 50); // the last move of the frame counts
        QQuickItem *container = m_gauge->transform_container();
        QCOMPARE(container->position(), QPointF(0, 0)); // not before the next frame
        // The clock is moved by no time at all: the follow has to come with the next frame and not
        // after a delay.
        m_clock.advance(0);
        m_harness->grab_window();
        const QPointF marker = marker_at(LAP1);
        if (follows) {
            QVERIFY2(std::abs(marker.x() - 300) < 1 && std::abs(marker.y() - 200) < 1,
                     qPrintable(QString("%1 %2").arg(marker.x()).arg(marker.y())));
            QVERIFY(container->position() != QPointF(0, 0));
            m_gauge->on_center_map(); // back at 1.0 the follow offset goes
            QCOMPARE(container->position(), QPointF(0, 0));
        } else {
            QCOMPARE(container->position(), QPointF(0, 0));
            // Without the follow the marker stays out on the ring, so at least one coordinate must
            // be well away from the centre (300, 200).
            QVERIFY(std::abs(marker.x() - 300) > 20 || std::abs(marker.y() - 200) > 20);
        }
    }

    // A heat channel colours both laps over one range (the smallest minimum and the largest
    // maximum of the laps, a configured minimum over the columns' own), and the legend shows
    // that range under the channel's name.
    void heat_colours_the_paths_and_shows_a_legend()
    {
        // The override sets the minimum alone, so the maximum still has to come from the columns.
        make_gauge({{"Heat", QVariantMap{{"channel", "Speed"},
                                         {"overrides", QVariantMap{{"Speed", QVariantMap{{"min_value", 5}}}}}}}});
        std::vector<double> low(300), high(300);
        for (int i = 0; i < 300; ++i) {
            // The values run from 20 to 49.9 while the column is handed over with bounds 0 and
            // 200. The expected range therefore shows that the bounds are used and not the values.
            low[std::size_t(i)] = 20 + i * 0.1;
            high[std::size_t(i)] = 180;
        }
        deliver({make_column("Speed", LAP1, low, 0, 200), position_column(LAP1, ring(48.0, 11.0, 0.006, 300))});
        // Bounds of 0 to 200 and 10 to 180 join to 0 to 200, and the configured 5 replaces the 0.
        // That gives the 5 to 200 checked below.
        deliver({make_column("Speed", LAP2, high, 10, 180), position_column(LAP2, ring(48.0, 11.0, 0.0045, 300))});
        const QImage shot = settle();
        QCOMPARE(m_gauge->track_view()->heat_min(), 5.0);
        QCOMPARE(m_gauge->track_view()->heat_max(), 200.0);
        QQuickItem *legend = m_gauge->heat_legend();
        QVERIFY(legend);
        QCOMPARE(legend->parentItem(), m_gauge->legend_slot());
        QCOMPARE(legend->findChild<QQuickItem *>("title_label")->property("text").toString(), QStringLiteral("Speed"));
        QCOMPARE(legend->findChild<QQuickItem *>("max_label")->property("text").toString(), QStringLiteral("200"));
        QCOMPARE(legend->findChild<QQuickItem *>("min_label")->property("text").toString(), QStringLiteral("5"));
        // The inner lap at 180 of 5..200 in its heat colour; the legend's bar at the right.
        const QColor hot = to_qcolor(TrackMapModel::heat_color(180, 5, 200));
        const int heat_pixels = RenderHarness::count_color(shot, hot, 10, map_area());
        QVERIFY2(heat_pixels > 300, qPrintable(QString::number(heat_pixels)));
        const QRect bar = RenderHarness::item_rect(legend->findChild<QQuickItem *>("heat_legend"));
        QVERIFY(bar.x() > 500 && bar.height() > 50);
        // The bar runs through many colours and little of it is close to the hottest one, hence
        // the wide tolerance of 40 and the low count.
        QVERIFY(RenderHarness::count_color(shot, to_qcolor(TrackMapModel::heat_color(1, 0, 1)), 40, bar) > 20);
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("trackmap_heat.png"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// makes for it has to be included here, after the class.
QTEST_MAIN(TestTrackmap)
#include "tst_trackmap.moc"
