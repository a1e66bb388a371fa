// The settings tabs in the gauge editor that a gauge host opens: the overview's and the video's
// settings panels and the track picker, each writing its section of the edited configuration, and
// SAVE handing it to the host. Screenshots are kept in the test's build folder.
#include "core/tracks/track_manager.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/editor/gauge_editor_logic.h"
#include "gauge/editor/tab_screen_container.h"
#include "gauge/settings_tabs/bitmap_customization.h"
#include "gauge/settings_tabs/overview_customization.h"
#include "uix/popup/toasts.h"
#include "tests/gauge/editor/host_fixture.h"
#include "tests/gauge/editor/ui_driver.h"
#include "uix/popup/popup_stack.h"
#include "uix/testing/text_fit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;
using namespace ui_driver;

namespace {

// Runs each settings tab inside a real editor dialog and compares the configuration it edits with
// literal expected values. open_tab() does the shared work: it shows this scene, gives its gauge a
// type and a starting configuration, opens the editor and returns the content of the wanted tab,
// or null. The tests then drive that content with clicks and read the result back through edited()
// and prefs(), which look at the editor's working copy and not at the host. Time comes from the
// fixture's clock, so settle() has to follow an action before its effect is read.
const char *SCENE = R"(
import QtQuick
import Brimla.Gauge
Item {
    anchors.fill: parent
    ChannelAnalysisWidget { objectName: "host"; x: 10; y: 10; width: 400; height: 300 }
}
)";

// The expected list is ordered, because the tests compare whole lists: eight single sensors first,
// then four tire zones for each corner, 8 + 4 * 4 = 24 names. The data rows below rely on these
// positions.
QStringList default_channels()
{
    // The eight names take indexes 0 to 7, so the first tire zone, TireTmpLF1, is at index 8.
    QStringList channels{"EngineTemp", "OilTemp", "OilPress", "FuelLevel", "TPressLF", "TPressRF", "TPressLR", "TPressRR"};
    for (const char *corner : {"LF", "RF", "LR", "RR"})
        for (int zone = 1; zone <= 4; ++zone)
            channels << QStringLiteral("TireTmp%1%2").arg(corner).arg(zone);
    return channels;
}

// Builds one venue record as the track manager reads it from disk. The id also ends the URI, and
// initTestCase() uses it as the file name.
QJsonObject venue(const QString &id, const QString &name, double lat, double lon)
{
    // Twelve points on an ellipse around the centre, 0.004 degrees high and 0.006 wide to each
    // side. Point 0 is (lat, lon + 0.006) and point 3 about (lat + 0.004, lon).
    QJsonArray outline;
    for (int i = 0; i < 12; ++i)
        outline.append(QJsonArray{lat + 0.004 * std::sin(6.283 * i / 12), lon + 0.006 * std::cos(6.283 * i / 12)});
    // The start line is outline point 0 and the sector points are 4 and 8, which cuts the
    // twelve-point lap into three equal parts.
    return {{"id", id}, {"URI", "https://tracks.example/api/v1/venues/" + id}, {"name", name}, {"configuration", ""},
            {"length", 2.5}, {"created", "2020-01-01T10:00:00Z"}, {"updated", "2020-01-01T10:00:00Z"},
            {"country_code", "DE"}, {"track_map_array", outline}, {"start_finish", outline.first()},
            {"sector_points", QJsonArray{outline[4], outline[8]}}};
}

} // namespace

// The fixture base supplies the host, the clock, the window and the settings; this class adds the
// track data and the helpers that reach into the editor. The helpers after open_tab() expect it to
// have succeeded, since they use the editor without a null check.
class TestSettingsTabs : public HostFixture
{
    Q_OBJECT

    QTemporaryDir track_dir;
    // Created in initTestCase() once the venue files exist, and lent to each host as a raw
    // pointer. It is declared after track_dir, so the folder outlives it.
    std::unique_ptr<TrackManager> tracks;

    // Moves the test clock, lets the event loop run for 20 ms of real time, then moves the clock
    // again for work that was queued meanwhile. The clock therefore advances by twice the
    // argument: 0.1 s by default.
    void settle(double seconds = 0.05)
    {
        clock.advance(seconds);
        QTest::qWait(20);
        clock.advance(seconds);
    }

    // Looked up anew on each call, so no pointer to an editor from an earlier dialog is kept. Null
    // while the host has no dialog.
    GaugeEditorLogic *editor()
    {
        QObject *dialog = host->customize_dialog();
        return dialog ? dialog->property("editor").value<GaugeEditorLogic *>() : nullptr;
    }

    // The host holding a gauge of the type (with its configuration), its editor open on the tab.
    QQuickItem *open_tab(const QString &type_key, const QString &title, const ConfigMap &start = {})
    {
        // A failed check inside show_host() only leaves that function, so the failure has to be
        // asked for here before the host is used.
        show_host(SCENE, {1200, 900}, {});
        if (QTest::currentTestFailed())
            return nullptr;
        // The manager is set before the dialog opens, so the tabs are built with it already in
        // place.
        host->set_track_manager(tracks.get());
        settle(1.1);
        // The type is written into a deep copy, which leaves the caller's starting map as it was.
        ConfigMap config = start.deep_copy();
        gauge_config_map::set_gauge_type(config, type_key);
        if (!host->update_gauge(config))
            return nullptr;
        host->show_customize_dialog();
        settle();
        if (!editor())
            return nullptr;
        (void)QTest::qWaitFor([this, &title] { settle(); return editor()->tab(title) != nullptr; }, 3000);
        // The wait's own result is dropped, so the tab is looked up once more before it is used.
        if (!editor()->tab(title))
            return nullptr;
        // The index comes from the title, so the tests do not depend on the order of the tabs. The
        // content may appear only after the tab is selected, hence the second wait.
        editor()->set_current_index(int(editor()->tab_titles().indexOf(title)));
        settle();
        (void)QTest::qWaitFor([this, &title] { settle(); return editor()->tab(title)->content() != nullptr; }, 3000);
        QTest::qWait(300);
        settle();
        // Still null if the content did not appear within the three seconds; callers check the
        // result first.
        return editor()->tab(title)->content();
    }

    // Reads the editor's working configuration, which the host receives only on SAVE. A missing
    // section gives an empty map, so a comparison fails instead of the test crashing.
    ConfigMap edited(const QString &section) { return editor()->gauge_config().map(section).value_or(ConfigMap()); }

    // Follows Settings, then the key, then the panel's section, for example Settings / overview /
    // overview_prefs. A level that is missing turns into an empty map.
    QVariantMap prefs(const QString &key, const QString &panel_section)
    {
        return edited("Settings").to_variant_map().value(key).toMap().value(panel_section).toMap();
    }

    // Finds the row by its exact title in the panel's own list, so a row scrolled out of view is
    // found too; null if there is none.
    QQuickItem *row(QQuickItem *tab, const QString &title)
    {
        QObject *panel = tab->property("panel").value<QObject *>();
        for (const QVariant &r : panel->property("rows").toList())
            if (auto *item = r.value<QQuickItem *>(); item && item->property("title").toString() == title)
                return item;
        return nullptr;
    }

    // Scrolls the panel to the row and clicks the row's middle (or its child named `part`).
    void click_row(QQuickItem *tab, const QString &title, const char *part = nullptr)
    {
        QQuickItem *r = row(tab, title);
        // This ends only click_row() when the row is missing; the calling test runs on and fails
        // at its own checks as well.
        QVERIFY2(r, qPrintable(title));
        // The scrolling item has no name to search for, so it is taken as the first direct child
        // item of the panel.
        auto *flick = tab->findChild<QQuickItem *>("settings_panel")->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(flick);
        // Leaves the row 100 pixels below the top edge: a row at y 500 scrolls to 400, while one
        // at y 60 stays at 0 because the position is not allowed below zero.
        flick->setProperty("contentY", qMax(0.0, r->y() - 100));
        QTest::qWait(50);
        click(window(), part ? r->findChild<QQuickItem *>(part) : r);
        settle();
    }

    // Collects the texts drawn anywhere in the window, not just in the tab, so a match shows that
    // a text is visible but not where.
    QStringList texts()
    {
        QStringList out;
        for (const DrawnText &t : drawn_texts(window()->contentItem()))
            out << t.text;
        return out;
    }

    // The name is relative, so the picture lands in the working directory. The wait gives running
    // animations time to finish.
    void shot(const QString &name)
    {
        QTest::qWait(200);
        QVERIFY(h->grab_window().save(name));
    }

private slots:
    void initTestCase()
    {
        start_fixture();
        QDir().mkpath(track_dir.filePath("venues"));
        // The centres are 0.02 degrees apart in both directions; the track test starts its picker
        // at 48.01, 11.01, halfway between them.
        for (const QJsonObject &v : {venue("101", "Alpha Ring", 48.0, 11.0), venue("102", "Beta Park", 48.02, 11.02)}) {
            QFile f(track_dir.filePath("venues/" + v.value("id").toString() + ".json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(v).toJson());
        }
        tracks = std::make_unique<TrackManager>(track_dir.path(), QStringLiteral(BRIMLA_BASE_DIR));
        tracks->load_regions();
        tracks->load_tracks();
        // Stops the run here if a venue file was not accepted, before the track test would fail
        // for a less obvious reason.
        QCOMPARE(tracks->track_ids().size(), 2);
    }
    // Set again before every test, so that code asking for the default clock follows the one
    // settle() moves.
    void init() { Clock::set_default_clock(&clock); }
    void cleanup() { end_test(); }
    void cleanupTestCase()
    {
        // The manager is released explicitly while the fixture is still up, instead of later with
        // the members.
        tracks.reset();
        end_fixture();
    }

    // A new overview gauge stores every default option and the channels they enable before the
    // user changes anything; SAVE hands them to the host.
    void the_overview_tab_stores_its_defaults_at_once()
    {
        QQuickItem *tab = open_tab("Overview", "Settings");
        QVERIFY(tab);
        const QVariantMap options = prefs("overview", "overview_prefs");
        QCOMPARE(options.value("tire_zones_rr").toString(), QString("4"));
        QCOMPARE(options.value("tire_press_lf_en").toString(), QString("1"));
        QCOMPARE(options.value("brake_temp_lf_en").toString(), QString("0"));
        QCOMPARE(options.value("engine_temp_channel").toString(), QString("EngineTemp"));
        // Thresholds are stored as JSON text and compared letter by letter, so a change in spacing
        // or key order fails here too.
        QCOMPARE(options.value("engine_temp_thresholds").toString(), QString(R"({"warn":210, "alert":230, "inverted":false})"));
        QCOMPARE(options.value("tire_temp_channel_prefix").toString(), QString("TireTmp"));
        // 39 options in total, so one that is added or dropped without updating this test is
        // noticed.
        QCOMPARE(options.size(), 3 + 12 + 24);
        QCOMPARE(edited("Settings").to_variant_map().value("channel").toStringList(), default_channels());
        // What the user sees: the titles and the thresholds' short text.
        const QStringList shown = texts();
        // Whole texts are matched, so the space at the end of the thresholds' short text counts.
        for (const char *text : {"Sensors", "Engine temperature", "Show the engine temperature", "EngineTemp", "210,230 "})
            QVERIFY2(shown.contains(text), text);
        shot("overview_settings_tab.png");

        click(window(), find_button(window(), "SAVE"));
        settle();
        // Read from the host this time, which shows that SAVE passed the edited list on.
        QCOMPARE(host->gauge_config().map("Settings")->to_variant_map().value("channel").toStringList(), default_channels());
    }

    void overview_edits_rebuild_the_channels_data()
    {
        QTest::addColumn<QString>("row_title");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("channels");
        QStringList brake = default_channels();
        // Index 8 puts the brake channel between the last tire pressure and the first tire zone.
        brake.insert(8, "BrakeTmpLF");
        // The last four of the 24 names are the right rear zones, so keeping the first 20 removes
        // exactly those.
        QStringList no_rr = default_channels().mid(0, 20);
        QStringList no_oil = default_channels();
        no_oil.removeAll("OilTemp");
        QTest::newRow("brake LF on") << "Left front brake temperature" << "brake_temp_lf_en" << "1" << brake;
        QTest::newRow("oil temperature off") << "Oil temperature" << "oil_temp_en" << "0" << no_oil;
        QTest::newRow("RR zones 0") << "Right rear tire zones" << "tire_zones_rr" << "0" << no_rr;
    }

    // A switch or the zones dialog writes the option's text and the channel list follows.
    void overview_edits_rebuild_the_channels()
    {
        QFETCH(QString, row_title);
        QFETCH(QString, option);
        QFETCH(QString, stored);
        QFETCH(QStringList, channels);
        QQuickItem *tab = open_tab("Overview", "Settings");
        QVERIFY(tab);
        // Zone counts are edited in a dialog with a spin box, the other options by the switch in
        // their row.
        if (option.startsWith("tire_zones")) {
            click_row(tab, row_title);
            QQuickItem *spin = nullptr;
            // The row's editor is null until its dialog has opened, so the lookup is repeated
            // until it is there.
            QTRY_VERIFY((spin = row(tab, row_title)->property("editor").value<QQuickItem *>()));
            QTest::qWait(300);
            QQuickItem *minus = spin->property("field").value<QQuickItem *>()->property("minus_button").value<QQuickItem *>();
            // The default is four zones, so four clicks on minus lead to 0.
            for (int i = 0; i < 4; ++i)
                click(window(), minus);
            QCOMPARE(spin->property("value").toDouble(), 0.0);
            click(window(), find_button(window(), "OK"));
            settle();
        } else {
            click_row(tab, row_title, "setting_switch");
        }
        QCOMPARE(prefs("overview", "overview_prefs").value(option).toString(), stored);
        QCOMPARE(edited("Settings").to_variant_map().value("channel").toStringList(), channels);
    }

    // Options from a stored configuration win over the defaults where they are valid texts; a bad
    // value keeps the default.
    void stored_options_are_read_and_bad_ones_keep_the_default()
    {
        // Two entries are valid texts that differ from the defaults; the other three have the
        // wrong type or cannot be parsed.
        QVariantMap stored{{"engine_temp_en", "0"},
                           {"tire_zones_lf", 4}, // a number, not the panel's text
                           {"tire_zones_rf", "lots"},
                           {"oil_temp_thresholds", "oops"},
                           {"oil_press_channel", "OilP"}};
        ConfigMap start = ConfigMap::from_variant_map(
            {{"Settings", QVariantMap{{"overview", QVariantMap{{"overview_prefs", stored}}}}}});
        QQuickItem *tab = open_tab("Overview", "Settings", start);
        QVERIFY(tab);
        // The tab writes only when the panel reports a change: make one.
        click_row(tab, "Heart rate", "setting_switch");
        const QVariantMap options = prefs("overview", "overview_prefs");
        QCOMPARE(options.value("engine_temp_en").toString(), QString("0"));
        QCOMPARE(options.value("oil_press_channel").toString(), QString("OilP"));
        QCOMPARE(options.value("tire_zones_lf").toString(), QString("4"));
        QCOMPARE(options.value("tire_zones_rf").toString(), QString("4"));
        QCOMPARE(options.value("oil_temp_thresholds").toString(), QString(R"({"warn":230, "alert":250, "inverted":false})"));
        const QStringList channels = edited("Settings").to_variant_map().value("channel").toStringList();
        // The channel list has to follow the options as read: the engine sensor is off, the oil
        // pressure channel has its stored name, and the heart rate was just switched on.
        QVERIFY(!channels.contains("EngineTemp"));
        QVERIFY(channels.contains("OilP") && channels.contains("HeartRate"));
    }

    // A new video gauge stores its defaults; choosing a camera stores its name.
    void the_video_tab_stores_defaults_and_the_camera()
    {
        QQuickItem *tab = open_tab("Video", "Settings");
        QVERIFY(tab);
        // The whole map is compared, so an extra key fails as well.
        QCOMPARE(prefs("video", "video_prefs"), (QVariantMap{{"current camera", "Camera 1"}, {"zoom_to_fill", "0"}}));
        QVERIFY(texts().contains("Camera 1"));
        click_row(tab, "Camera");
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = find_button(window(), "Camera 2")));
        QTest::qWait(300);
        click(window(), choice);
        settle();
        // Waits until the camera choice has closed and one popup is left; otherwise the next click
        // could land on the closing one.
        QTRY_VERIFY(uix::PopupStack::shown_popups(window()).size() == 1);
        QTest::qWait(300);
        click_row(tab, "Zoom to fill", "setting_switch");
        QCOMPARE(prefs("video", "video_prefs"), (QVariantMap{{"current camera", "Camera 2"}, {"zoom_to_fill", "1"}}));
        QTRY_VERIFY(texts().contains("Camera 2"));
        shot("video_settings_tab.png");
    }

    // The track tab writes the chosen track's id; the picker starts at the map's last centre.
    void the_track_tab_writes_the_chosen_track()
    {
        ConfigMap start = ConfigMap::from_variant_map({{"Track", QVariantMap{{"last_center", QVariantList{48.01, 11.01}},
                                                                             {"track_id", "old"}}}});
        QQuickItem *tab = open_tab("Track Map", "Track", start);
        QVERIFY(tab);
        auto *browser = tab->property("browser").value<QQuickItem *>();
        QVERIFY(browser);
        QCOMPARE(browser->property("current_location").toList(), (QVariantList{48.01, 11.01}));
        QQuickItem *list = browser->findChild<QQuickItem *>("tracks_list");
        // Both venues from initTestCase() have to be listed before a row can be picked.
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QTRY_VERIFY(texts().contains("Beta Park"));
        shot("track_tab.png");
        QQuickItem *beta = nullptr;
        for (int i = 0; i < 2; ++i) {
            QQuickItem *r = nullptr;
            // itemAtIndex is a QML method, so it is called by name. It returns null for a row the
            // list has not created, hence the check below.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, r), Q_ARG(int, i));
            if (r && r->property("venue_name").toString() == "Beta Park")
                beta = r;
        }
        QVERIFY(beta);
        click(window(), beta);
        settle();
        QTRY_COMPARE(edited("Track").value("track_id").toString(), QString("102"));
        // Unticking the track again selects nothing: the id stays.
        click(window(), beta);
        settle();
        // The id is expected to stay the same, so a retrying check would pass at once; the pause
        // gives a late write time to show up.
        QTest::qWait(100);
        QCOMPARE(edited("Track").value("track_id").toString(), QString("102"));
    }

    // A picture that does not fit below 1280 x 720 is shrunk into it, keeping its aspect ratio.
    void pictures_are_stored_at_most_1280_by_720_data()
    {
        // The smaller of the two ratios decides: for 4000 x 3000 they are 0.32 and 0.24, and 0.24
        // gives 960 x 720. A picture that already fits is not enlarged, and a width of exactly
        // 1280 still fits.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(960, 720);
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("1280 x 500") << QSize(1280, 500) << QSize(1280, 500);
    }

    void pictures_are_stored_at_most_1280_by_720()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, stored);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Decodes the stored text back from base64 and PNG, so the size checked is that of the
        // picture a reader would get.
        const QImage back = QImage::fromData(QByteArray::fromBase64(BitmapCustomizationLogic::encode_image(image).toLatin1()), "PNG");
        QCOMPARE(back.size(), stored);
        QCOMPARE(back.pixelColor(stored.width() / 2, stored.height() / 2), QColor(Qt::red));
    }

    // A new bitmap gauge stores the blank circle as its picture, and the preview shows it.
    void the_bitmap_tab_starts_with_the_blank_circle()
    {
        QQuickItem *tab = open_tab("Bitmap", "Settings");
        QVERIFY(tab);
        const QVariantMap options = prefs("bitmap", "bitmap_prefs");
        const QString circle = BitmapCustomizationLogic::encode_file(
            BitmapCustomizationLogic::blank_circle_path(QStringLiteral(BRIMLA_BASE_DIR)));
        // If the file could not be read, both sides of the next comparison might be empty and
        // still agree; this rules that out.
        QVERIFY(!circle.isEmpty());
        QCOMPARE(options.value("encoded_gauge_image").toString(), circle);
        QCOMPARE(options.value("keep_aspect_ratio").toString(), QString("1"));
        QCOMPARE(options.value("encoded_preview_image").toString(), QString());
        QVERIFY(texts().contains("Keep aspect ratio"));
        QQuickItem *preview = tab->property("preview").value<QQuickItem *>();
        // The image may load in the background, so its status is polled before the window is
        // grabbed.
        QTRY_COMPARE(preview->property("status").toInt(), 1 /* Image.Ready */);
        QTest::qWait(100);
        const QImage shot = h->grab_window();
        QVERIFY(shot.save("bitmap_settings_tab.png"));
        // Counts white only inside the preview's rectangle, so light parts elsewhere in the window
        // do not help the check pass.
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 40, RenderHarness::item_rect(preview)) > 200);
    }

    // The file is written as PNG whatever its name, so the gif row is refused for its extension
    // alone.
    void a_picked_picture_is_checked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("toast");
        QTest::newRow("upper-case png") << "track.PNG" << 40 << "";
        QTest::newRow("gif") << "track.gif" << 40 << "Please select a png/jpg/jpeg file";
        QTest::newRow("over 1 MB") << "noise.png" << 700 << "Image size is too large, maximum should be 1MB";
    }

    // A png, jpg or jpeg file of at most 1 MB becomes the picture and its folder the next start;
    // anything else is refused with a toast and changes nothing.
    void a_picked_picture_is_checked()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        QFETCH(QString, toast);
        QQuickItem *tab = open_tab("Bitmap", "Settings");
        QVERIFY(tab);
        auto *bitmap = qobject_cast<BitmapCustomizationLogic *>(tab);
        QVERIFY(bitmap);
        QTemporaryDir folder;
        QImage image(side, side, QImage::Format_RGB32);
        // A varied pattern instead of a flat colour, so the picture cannot shrink to a tiny file.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x + 3 * y) % 256));
        const QString path = folder.filePath(name);
        // Quality 100 makes Qt write PNG without compression, about three bytes a pixel: 700 x 700
        // gives some 1.47 million bytes, over the limit, and 40 x 40 about 4,800.
        QVERIFY(image.save(path, "PNG", 100));
        const QString before = prefs("bitmap", "bitmap_prefs").value("encoded_gauge_image").toString();
        // The spy has to exist before the picture is handed over, or the toast would be missed.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        // Called directly with the path list, so no file dialog has to be operated.
        bitmap->image_selected({path});
        if (toast.isEmpty()) {
            QCOMPARE(toasts.size(), 0);
            QCOMPARE(bitmap->bitmap_image_name(), name);
            QCOMPARE(prefs("bitmap", "bitmap_prefs").value("encoded_gauge_image").toString(),
                     BitmapCustomizationLogic::encode_file(path));
            QCOMPARE(settings->userPrefs()->get_pref("preferences", "import_image_dir"), folder.path());
            QTRY_VERIFY(texts().contains(name));
        } else {
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts.first().first().toString(), toast);
            // A refused file leaves the earlier picture in place, so the stored text must equal
            // the one read before the pick.
            QCOMPARE(prefs("bitmap", "bitmap_prefs").value("encoded_gauge_image").toString(), before);
            QVERIFY(bitmap->bitmap_image_name().isEmpty());
        }
    }
};

QTEST_MAIN(TestSettingsTabs)
#include "tst_settings_tabs.moc"
