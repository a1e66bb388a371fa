// Presets of dashboard pages in the dashboard screen, against the dev service: "Add" opens
// "Import Dashboard", a system preset of the local store and a cloud preset read from the
// service become pages showing every selected lap, a cloud preset that is no page configuration
// is refused with the "Error" dialog, CANCEL imports nothing, two imports of one preset never
// share a gauge map, and "Save" / "Manage" open their dialogs.
#include "core/connection/brimla_service.h"
#include "core/presets/preset_manager.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"
#include "dashboard/screen/dashboard_screen.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives a real dashboard screen through preset import, saving and management, with local stores
// in a temporary folder and presets held by a dev service. Each test first builds the service
// fixture, then a PresetScreen on it, and works the screen by clicks or direct calls. An import
// runs from the preferences button to the browser, then to the detail dialog, and ends as a new
// last page or as an error signal. All waiting goes through one manual clock, so nearly every
// click needs a settle() before the next lookup.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;

namespace {

// The first id belongs to the local store, the other two to the dev service. They differ, so the
// id carried by a browser signal tells which preset was chosen.
constexpr qint64 SYSTEM_PRESET_ID = 901;
constexpr qint64 GOOD_PRESET_ID = 501;
constexpr qint64 BAD_PRESET_ID = 502;

// gauge_of() and the test of two imports read the channel back under these same keys, so a renamed
// key has to change there too.
QJsonObject digital_gauge(const QString &channel)
{
    return {{"Gauge Type", QJsonObject{{"gauge", "Digital"}}}, {"Channel", QJsonObject{{"channel", channel}}}};
}

// A grouped page of one row with one digital gauge.
QJsonObject page_config(const QString &name, const QString &channel)
{
    // "gauges" is a list of rows, each row a list of entries, and each entry keeps its gauge under
    // "config". page_config("Twice", "RPM") thus has "RPM" in the first row's first entry, under
    // config, Channel, channel.
    return {{"dash_type", "flowgauge"},
            {"dash_name", name},
            {"dash_aspect_ratio", "16:9"},
            {"locked", false},
            {"gauges", QJsonArray{QJsonArray{QJsonObject{{"config", digital_gauge(channel)}}}}}};
}

// Owns the window and the stores behind one dashboard screen. It keeps a plain pointer to the
// fixture's connection, so the fixture must be created before it and outlive it, as the order of
// locals in the tests provides.
struct PresetScreen
{
    explicit PresetScreen(DevServiceFixture &dev, QSize size = {1200, 675}) : harness(size)
    {
        settings = std::make_unique<SystemSettings>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                    &BrimlaUserPrefs::create_instance);
        // Waits for the preferences before the screen receives the settings; the test of refused
        // presets later counts the entries of one of their sections.
        settings->userPrefs()->wait_until_loaded();
        tracks = std::make_unique<TrackManager>(dir.path() + "/tracks", QStringLiteral(BRIMLA_BASE_DIR));
        presets = std::make_unique<PresetManager>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR));
        Preset system;
        // The preset is called "Track day" while its page is called "Track day page". The tests
        // rely on the difference: the detail dialog must show the first name and the imported page
        // the second.
        system.mapping_id = SYSTEM_PRESET_ID;
        system.name = QStringLiteral("Track day");
        system.mapping_type = QStringLiteral("brimla_dash");
        system.mapping = page_config(QStringLiteral("Track day page"), QStringLiteral("RPM")).toVariantMap();
        presets->add_preset(system);
        brimla = std::make_unique<BrimlaService>(dev.connection->brimla_ptr());
        screen = qobject_cast<DashboardScreen *>(harness.show(
            QStringLiteral("import Brimla.Dashboard\nDashboardScreen { width: %1; height: %2 }")
                .arg(size.width()).arg(size.height()).toUtf8()));
        // The stores, the service and the connection are all handed over before dispatch_enter(),
        // so that entering the screen finds them in place.
        screen->set_settings(settings.get());
        screen->set_track_manager(tracks.get());
        screen->set_preset_manager(presets.get());
        screen->set_brimla(brimla.get());
        screen->set_brimla_connection(dev.connection.get());
        screen->dispatch_enter();
    }
    QQuickItem *root() const { return const_cast<RenderHarness &>(harness).window()->contentItem(); }
    // Returns an item of the window's item tree, or null when none has that object name. Use
    // find_object() for things that need not be items, such as the dialogs: it searches the
    // QObject children at all depths.
    QQuickItem *find(const char *name) const { return tree_find_item(root(), "objectName", QString::fromLatin1(name)); }
    QObject *find_object(const char *name) const { return root()->findChild<QObject *>(QString::fromLatin1(name)); }
    // Finds a button or label by its exact text. An item without a text property yields an empty
    // string and so cannot match a caption such as "IMPORT". Hidden items and those of no width
    // are passed over, and the first match in tree order wins, so a caption should be unique among
    // the items showing.
    QQuickItem *find_text(const QString &text) const
    {
        for (QQuickItem *item : tree_find_item_class(root(), QQuickItem::staticMetaObject))
            if (item->isVisible() && item->property("text").toString() == text && item->width() > 0)
                return item;
        return nullptr;
    }
    void click(QQuickItem *item) { click_middle(harness.window(), item); }
    // Writes a picture only when BRIMLA_SHOT_DIR is set and not empty. The pictures are for
    // looking at; no check depends on them.
    void shot(const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            harness.grab_window().save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath(name));
    }
    // A lap and the live stream shown on the dashboard already.
    QList<SourceRef> select_sources()
    {
        // The order matters: the caller compares this list with the source_refs() of the imported
        // page. Both sources know only the RPM channel, so a page with a Speed gauge must still
        // list them.
        const QList<SourceRef> sources{SourceRef(3, 1), SourceRef(3, 2)};
        for (const SourceRef &source : sources) {
            LapData::MetaMap metas;
            metas.insert(QStringLiteral("RPM"), std::make_shared<ChannelMeta>(QStringLiteral("RPM")));
            screen->sources()->select(source, std::make_shared<LapData>(metas, source));
        }
        return sources;
    }

    // Declared first and so destroyed last: the folder is removed only after the stores built on
    // its path and the window are gone.
    QTemporaryDir dir;
    RenderHarness harness;
    std::unique_ptr<SystemSettings> settings;
    std::unique_ptr<TrackManager> tracks;
    std::unique_ptr<PresetManager> presets;
    std::unique_ptr<BrimlaService> brimla;
    DashboardScreen *screen = nullptr;
};

// Puts the preset straight into the service's data, with no request, so it must run before
// fetch_preset() asks for the same id. The data may be any JSON value, which lets a test plant a
// list, a string or an empty map.
void add_cloud_preset(DevServiceFixture &dev, qint64 id, const QString &name, const QJsonValue &data)
{
    dev::DevPreset preset;
    preset.id = id;
    preset.user_id = 2;
    preset.name = name;
    preset.notes = QStringLiteral("Shared by a friend");
    preset.type = QStringLiteral("brimla_dash");
    preset.preset_data = data;
    preset.created = preset.updated = QStringLiteral("2025-09-01T10:00:00Z");
    dev.service.data().presets.insert(id, preset);
}

} // namespace

class TestDashboardPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keep_test_log(); }
    // Qt Test runs init() and cleanup() around each data row, and cleanup() also after a failed
    // check, so no row leaves the clock installed for the next.
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void imported_preset_becomes_a_page_with_the_selected_laps_data()
    {
        // "name" is the dash_name expected on the new page. In the shared rows it equals the
        // preset's own name; in the system row it differs from it.
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("window");
        QTest::newRow("system preset") << false << QStringLiteral("Track day page") << QSize(1200, 675);
        QTest::newRow("shared preset") << true << QStringLiteral("Friend's page") << QSize(1200, 675);
        QTest::newRow("shared preset, phone") << true << QStringLiteral("Friend's page") << QSize(500, 888);
    }

    void imported_preset_becomes_a_page_with_the_selected_laps()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, name);
        QFETCH(QSize, window);
        // Ends the picture names: a 500 x 888 window gives "_500x888.png", so the first picture
        // becomes import_dashboard_500x888.png.
        const QString size = QStringLiteral("_%1x%2.png").arg(window.width()).arg(window.height());
        DevServiceFixture dev;
        add_cloud_preset(dev, GOOD_PRESET_ID, QStringLiteral("Friend's page"), page_config(name, QStringLiteral("Speed")));
        PresetScreen s(dev, window);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        const QList<SourceRef> sources = s.select_sources();
        // Counted after the screen has settled, so pages it starts with are included and the
        // import must add exactly one. The sources are selected before the import, which makes the
        // new page take over a selection it never saw being made.
        const int before = screen->pages_count();

        QObject *dialog = open_import_dialog(s);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Import Dashboard"));
        QCOMPARE(dialog->property("requested_width").toDouble(), 500.0);
        QCOMPARE(dialog->property("requested_height").toDouble(), 600.0);
        // Turns null when the dialog is destroyed, which lets the test wait for its real end and
        // not just for its hiding.
        QPointer<QObject> import_dialog(dialog);
        s.shot(QStringLiteral("import_dashboard") + size);

        const QVariant preset = cloud ? fetch_preset(dev, GOOD_PRESET_ID) : local_preset(SYSTEM_PRESET_ID);
        QVERIFY(preset.isValid());
        QQuickItem *browser = s.find("preset_browser");
        QVERIFY(browser);
        // The browser is known here only as a QQuickItem, so its signals are named by string. Both
        // spies must be in place before the choice is made, and both are checked, so a preset
        // reported through the wrong signal fails the test.
        QSignalSpy system_chosen(browser, SIGNAL(system_preset_selected(QVariant)));
        QSignalSpy shared_chosen(browser, SIGNAL(shared_preset_selected(QVariant)));
        if (cloud) {
            choose(browser, preset);
        } else {
            // The store's preset is a row of the System tab, chosen as a person chooses it.
            QQuickItem *row = nullptr;
            // The row may not be there when the dialog opens, so each turn of the wait looks it up
            // again.
            QVERIFY(pump_until(m_clock, [&] {
                row = tree_find_item(s.find("system_presets_tab"), "text", QStringLiteral("Track day"));
                return row && row->isVisible();
            }));
            s.click(row);
        }
        settle();
        QObject *detail = s.find_object("preset_detail_dialog");
        QVERIFY(detail);
        QCOMPARE(detail->property("title").toString(), cloud ? QStringLiteral("Friend's page") : QStringLiteral("Track day"));
        s.shot(QStringLiteral("preset_detail") + size);
        s.click(s.find_text(QStringLiteral("IMPORT")));
        settle();

        // IMPORT hands over the record or the local id, closes both dialogs and adds the page.
        QCOMPARE(system_chosen.size(), cloud ? 0 : 1);
        QCOMPARE(shared_chosen.size(), cloud ? 1 : 0);
        if (!cloud)
            QCOMPARE(system_chosen.first().first().toLongLong(), SYSTEM_PRESET_ID);
        else
            QCOMPARE(shared_chosen.first().first().value<BrimlaPreset>().preset_id.toLongLong(), GOOD_PRESET_ID);
        QVERIFY(pump_until(m_clock, [&] { return !import_dialog; }));
        QCOMPARE(screen->pages_count(), before + 1);
        BaseConfigurableAnalysisPage *page = screen->pages().last();
        QCOMPARE(page->dash_name(), name);
        QCOMPARE(page->dash_aspect_ratio(), QStringLiteral("16:9"));
        // Compares content and order with the selection made before the import.
        QCOMPARE(page->source_refs(), sources);
        QCOMPARE(screen->current_screen(), page);
    }

    void cancel_in_the_details_imports_nothing()
    {
        DevServiceFixture dev;
        PresetScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        const int before = screen->pages_count();
        QVERIFY(open_import_dialog(s));
        QQuickItem *browser = s.find("preset_browser");
        QSignalSpy system_chosen(browser, SIGNAL(system_preset_selected(QVariant)));
        choose(browser, local_preset(SYSTEM_PRESET_ID));
        settle();
        // Watches the detail dialog alone: CANCEL must destroy it while the import dialog around
        // the browser lives on.
        QPointer<QObject> detail(s.find_object("preset_detail_dialog"));
        QVERIFY(detail);
        s.click(s.find_text(QStringLiteral("CANCEL")));
        settle();
        QVERIFY(pump_until(m_clock, [&] { return !detail; }));
        QCOMPARE(system_chosen.size(), 0);
        QCOMPARE(screen->pages_count(), before);
        // The browser stays open for another choice.
        QVERIFY(s.find_object("import_dashboard_dialog"));
    }

    // Each row is data that must not become a page. A map that has entries but no dash_type is
    // refused here, whereas a wholly empty map is accepted in the test of the empty preset.
    void preset_that_is_no_page_is_refused_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("no dash_name") << QJsonValue(QJsonObject{{"dash_type", "flowgauge"}, {"gauges", QJsonArray()}});
        // This map has a "name" but neither dash_type nor dash_name; "name" does not stand in for
        // them.
        QTest::newRow("no dash_type") << QJsonValue(QJsonObject{{"name", "Endurance"}, {"gauges", QJsonArray()}});
        QTest::newRow("gauge entry not a map")
            << QJsonValue(QJsonObject{{"dash_type", "freeform"}, {"dash_name", "F"}, {"gauges", QJsonArray{5}}});
        // Type and name are given and each entry is well formed, so only the number of gauges can
        // cause the refusal. The lambda is called on the spot and fills one row with 101 entries,
        // i running from 0 to 100.
        QTest::newRow("too many gauges") << QJsonValue(QJsonObject{
            {"dash_type", "flowgauge"}, {"dash_name", "Many"},
            {"gauges", QJsonArray{[] {
                 QJsonArray row;
                 for (int i = 0; i < 101; ++i)
                     row.append(QJsonObject{{"config", digital_gauge("RPM")}});
                 return row;
             }()}}});
        QTest::newRow("a list, no map") << QJsonValue(QJsonArray{1, 2});
        // Preset data may arrive as a string. This one is a list that is never closed, so it
        // cannot be parsed as JSON, let alone yield a map.
        QTest::newRow("JSON text of no map") << QJsonValue(QStringLiteral("[1, 2"));
    }

    void preset_that_is_no_page_is_refused()
    {
        QFETCH(QJsonValue, data);
        DevServiceFixture dev;
        add_cloud_preset(dev, BAD_PRESET_ID, QStringLiteral("Broken <b>page</b>"), data);
        PresetScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        const int before = screen->pages_count();
        // The number of entries in the "analysis" preferences before the import. It must be the
        // same at the end, so a refused preset leaves no stored page behind.
        const int stored = s.settings->userPrefs()->get_pref_section("analysis").size();
        QSignalSpy failed(screen, &DashboardScreen::add_dashboard_failed);
        QVERIFY(open_import_dialog(s));
        choose(s.find("preset_browser"), fetch_preset(dev, BAD_PRESET_ID));
        settle();
        // The name is the dialog's title as it stands, never markup.
        QObject *detail = s.find_object("preset_detail_dialog");
        QVERIFY(detail);
        QCOMPARE(detail->property("title").toString(), QStringLiteral("Broken <b>page</b>"));
        s.click(s.find_text(QStringLiteral("IMPORT")));
        settle();
        QCOMPARE(screen->pages_count(), before);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Error"));
        // Only the fixed opening is compared, because the text after the blank line depends on
        // what is wrong with the data.
        QVERIFY(failed.first().at(1).toString().startsWith(QStringLiteral("There was an error loading the preset:\n\n")));
        QVERIFY(s.find_text(QStringLiteral("OK")));
        QCOMPARE(s.settings->userPrefs()->get_pref_section("analysis").size(), stored);
    }

    void empty_preset_makes_an_empty_free_form_page()
    {
        DevServiceFixture dev;
        add_cloud_preset(dev, GOOD_PRESET_ID, QStringLiteral("Blank"), QJsonObject());
        PresetScreen s(dev);
        DashboardScreen *screen = s.screen;
        settle();
        const int before = screen->pages_count();
        // Calls the screen's handler directly, without the dialogs. With no dash_type the page
        // becomes "freeform", and with no dash_name it takes the preset's name, "Blank".
        QVERIFY(screen->_on_shared_preset_selected(fetch_preset(dev, GOOD_PRESET_ID)));
        QCOMPARE(screen->pages_count(), before + 1);
        QCOMPARE(screen->pages().last()->dash_type(), QStringLiteral("freeform"));
        QCOMPARE(screen->pages().last()->dash_name(), QStringLiteral("Blank"));
    }

    void two_imports_of_one_preset_share_nothing()
    {
        DevServiceFixture dev;
        add_cloud_preset(dev, GOOD_PRESET_ID, QStringLiteral("Twice"), page_config(QStringLiteral("Twice"), QStringLiteral("RPM")));
        PresetScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        const QVariant record = fetch_preset(dev, GOOD_PRESET_ID);
        // Taken before either import, to show at the end that neither the imports nor the edit
        // changed the record.
        const QVariantMap data_before = record.value<BrimlaPreset>().preset_data.toMap();
        QVERIFY(screen->_on_shared_preset_selected(record));
        settle();
        QVERIFY(screen->_on_shared_preset_selected(record));
        settle();
        const int n = screen->pages_count();
        // New pages go to the end of the list, so after two imports the first one is at n - 2 and
        // the second at n - 1.
        BaseConfigurableAnalysisPage *first = screen->pages().at(n - 2);
        BaseConfigurableAnalysisPage *second = screen->pages().at(n - 1);
        QVERIFY(pump_until(m_clock, [&] { return first->is_initialized() && second->is_initialized(); }));
        ConfigMap first_gauge = gauge_of(first);
        ConfigMap second_gauge = gauge_of(second);
        QVERIFY(!first_gauge.isEmpty() && !second_gauge.isEmpty());
        // The two maps have equal content, so the test asks whether they are one and the same
        // object.
        QVERIFY(!first_gauge.is_same(second_gauge));
        // Editing one page leaves the other, and the record, as they were.
        first_gauge.child(QStringLiteral("Channel")).set_value(QStringLiteral("channel"), QStringLiteral("Speed"));
        // Reads the page's configuration anew. "Speed" shows up only because first_gauge refers to
        // the page's own map and is no detached copy; the second page must still say "RPM".
        QCOMPARE(gauge_of(first).child(QStringLiteral("Channel")).value(QStringLiteral("channel")).toString(), QStringLiteral("Speed"));
        QCOMPARE(gauge_of(second).child(QStringLiteral("Channel")).value(QStringLiteral("channel")).toString(), QStringLiteral("RPM"));
        QCOMPARE(record.value<BrimlaPreset>().preset_data.toMap(), data_before);
    }

    void save_and_manage_open_their_dialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("view_class");
        QTest::addColumn<QSize>("window");
        // Two window sizes with two buttons each give four rows, named like "save 1200x675".
        for (const QSize window : {QSize(1200, 675), QSize(500, 888)}) {
            const QByteArray size = QByteArray::number(window.width()) + "x" + QByteArray::number(window.height());
            QTest::newRow("save " + size) << "save_dashboard_button" << "save_dashboard_dialog" << "Save Dashboard"
                                          << "PresetSaveView" << window;
            QTest::newRow("manage " + size) << "manage_presets_button" << "manage_dashboards_dialog"
                                            << "Manage Dashboards" << "PresetManageView" << window;
        }
    }

    void save_and_manage_open_their_dialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(QString, view_class);
        QFETCH(QSize, window);
        DevServiceFixture dev;
        PresetScreen s(dev, window);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        s.click(s.find("preferences_button"));
        settle();
        s.click(s.find(button.toLatin1().constData()));
        settle();
        // The preferences popup holding the button must have closed once the button has opened its
        // dialog.
        QVERIFY(!screen->property("customization_popup").value<QObject *>()->property("visible").toBool());
        QObject *shown = s.find_object(dialog.toLatin1().constData());
        QVERIFY(shown);
        QCOMPARE(shown->property("title").toString(), title);
        QCOMPARE(shown->property("requested_width").toDouble(), 500.0);
        QCOMPARE(shown->property("requested_height").toDouble(), 600.0);
        QPointer<QObject> kept(shown);
        QQuickItem *view = shown->property("content").value<QQuickItem *>();
        if (view) {
            // Compares only the start of the class name, because the QML engine adds a suffix to
            // the names of types written in QML.
            QVERIFY(QString::fromLatin1(view->metaObject()->className()).startsWith(view_class));
            QCOMPARE(view->property("mapping_type").toString(), QStringLiteral("brimla_dash"));
            QCOMPARE(view->property("brimla").value<QObject *>(), s.brimla.get());
            // Only the save view is given a page: it must get the current one together with that
            // page's present configuration.
            if (view_class == QStringLiteral("PresetSaveView")) {
                QCOMPARE(view->property("source_widget").value<QQuickItem *>(), screen->current_screen());
                QCOMPARE(view->property("preset_data").toMap(), screen->current_page_config());
            }
        }
        s.shot(dialog + QStringLiteral("_%1x%2.png").arg(window.width()).arg(window.height()));
        s.click(s.find_text(QStringLiteral("CLOSE")));
        settle();
        QVERIFY(pump_until(m_clock, [&] { return !kept; }));
    }

private:
    // The first click opens the preferences popup and the second presses the add button in it,
    // with time between them for the popup to open. Returns null if no import dialog appears, so
    // callers verify the result.
    QObject *open_import_dialog(PresetScreen &s)
    {
        s.click(s.find("preferences_button"));
        settle();
        s.click(s.find("add_dashboard_button"));
        settle();
        return s.find_object("import_dashboard_dialog");
    }
    // What a row of the browser hands over when it is chosen.
    static void choose(QQuickItem *browser, const QVariant &preset)
    {
        // invokeMethod() needs the signature to match, so the QVariant result is received even
        // though nothing uses it. A failed QVERIFY returns from this helper only, with the failure
        // recorded for the running test.
        QVariant ignored;
        QVERIFY(QMetaObject::invokeMethod(browser, "_preset_selected", Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, preset)));
    }
    // A local preset reaches the browser as a plain map with a mapping_id, unlike a cloud preset,
    // which is a BrimlaPreset record.
    static QVariant local_preset(qint64 id)
    {
        return QVariantMap{{"mapping_id", id}, {"name", "Track day"}, {"notes", "From the store"}};
    }
    // The cloud preset as the service client reads it.
    QVariant fetch_preset(DevServiceFixture &dev, qint64 id)
    {
        // The answer arrives through the callback while pump_until() runs the clock. A request
        // that fails sets nothing, so the wait runs out and an invalid QVariant is returned.
        std::optional<BrimlaPreset> out;
        PresetGetArgs args;
        args.preset_uri = dev.service.base_url() + QStringLiteral("/api/v1/presets/%1").arg(id);
        args.success_callback = [&](const BrimlaPreset &preset) { out = preset; };
        dev.connection->brimla()->presets.get(std::move(args));
        if (!pump_until(m_clock, [&] { return out.has_value(); }))
            return {};
        return QVariant::fromValue(*out);
    }
    // Follows the first row and its first entry to the gauge's "config" map. A page with no rows,
    // an empty first row or an entry without "config" gives an empty map, which callers must check
    // before comparing gauges.
    static ConfigMap gauge_of(BaseConfigurableAnalysisPage *page)
    {
        const ConfigMap config = page->get_page_config();
        const auto rows = config.list(QStringLiteral("gauges"));
        if (!rows || rows->isEmpty())
            return {};
        const ConfigList row = rows->at(0).value<ConfigList>();
        if (row.isEmpty())
            return {};
        return row.at(0).value<ConfigMap>().map(QStringLiteral("config")).value_or(ConfigMap());
    }
    void settle()
    {
        // Moves the clock on by 0.6 s in steps of 1/60 s, about 36 frames, so animations pass
        // through their stages as they would on screen. The 30 ms of real time then let the event
        // loop handle work that does not follow the manual clock.
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QTest::qWait(30);
    }

    // Shared by the whole class, since Qt Test uses one object for all tests. settle() and
    // pump_until() both move it, so a wait must use this clock to see the animations advance.
    ManualClock m_clock{100.0};
};

QTEST_MAIN(TestDashboardPresets)
#include "tst_dashboard_presets.moc"
