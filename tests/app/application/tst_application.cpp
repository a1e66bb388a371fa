// The application as it starts and runs (the wiring of app/application.cpp), against the
// dev service on loopback on the development profile: the channel catalogue it seeds, the
// resize pause on its window, the catalogues and web pages of its profile, and the screen
// socket of its main frame with screens registered in its screen table, the graphics context
// made ahead for its window.
#include "app/application.h"
#include "core/data/system_channels.h"
#include "core/quick/graphics_context_ahead.h"
#include "core/quick/item_tree.h"
#include "core/quick/window_patch.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "tests/app/support/dev_app.h"
#include "tests/app/support/fake_sign_in.h"
#include "uix/testing/wait_for_frame.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QDesktopServices>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {
const QString KEY = QStringLiteral("velquist.BrimlaApp");

using testing::find_item;

using testing::wait_for_frame;

QUrl data_file(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(BRIMLA_TEST_DATA_DIR "/") + QLatin1String(name));
}

// The dev service with its catalogues and live feed, and the application on the
// development profile pointed at it.
struct Running
{
    dev::DevService service;
    dev::LiveTelemetryServer live;
    dev::DevCatalogue catalogue;
    MemoryKeyStore store;
    std::unique_ptr<Application> application;

    Running()
    {
        service.listen();
        live.listen();
        catalogue.attach(service);
    }
    ~Running()
    {
        application.reset();
        unregister_brimla_application();
    }

    // The development profile pointed at the services, keeping its keys in `key_store`.
    Application::Options options(KeyStore *key_store) const
    {
        return testing::dev_app_options(service.base_url(), live.url().toString(), key_store);
    }
    void store_token_of(const QString &email)
    {
        const qint64 id = service.add_account(email, "pw-" + email, email.section('@', 0, 0));
        testing::put_token(store, KEY, service.issue_token(id), "Bearer", "1700000000");
    }
    bool start(ScreenTable screens = default_screen_table(), Clock *clock = nullptr)
    {
        Application::Options options = this->options(&store);
        options.clock = clock;
        options.screens = std::move(screens);
        application = std::make_unique<Application>(options);
        return application->refused().isEmpty() && application->load()
               && QTest::qWaitForWindowExposed(application->window());
    }
    AppMainFrame *frame() const { return application->frame(); }
    QQuickItem *root() const { return application->window()->contentItem(); }
    QQuickItem *find(const QString &name) const { return find_item(root(), name); }
    // The screen the main frame built for a tab (null when none).
    QObject *screen(const QString &name) const
    {
        QVariant item;
        QMetaObject::invokeMethod(find("main_frame"), "screen_item", Q_RETURN_ARG(QVariant, item),
                                  Q_ARG(QVariant, name));
        return item.value<QObject *>();
    }
    QStringList calls(const QString &name) const
    {
        QObject *s = screen(name);
        return s ? s->property("calls").toStringList() : QStringList();
    }
};
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle("Material");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    void init()
    {
        catcher.urls.clear();
        Logger::clear_history();
    }

    // Runs first: nothing has built the process-wide catalogue yet. The application seeds
    // it from its installed folder, whatever the working folder holds.
    void channel_catalogue_is_seeded_from_the_installed_folder()
    {
        QVERIFY(!SystemChannels::existing_instance());
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path())); // no resource/ here
        Running running;
        Application application(running.options(&running.store));
        QDir::setCurrent(before);
        QCOMPARE(application.refused(), QString());
        SystemChannels *catalogue = SystemChannels::existing_instance();
        QVERIFY(catalogue);
        QCOMPARE(QDir(catalogue->base_dir()).canonicalPath(), QDir(BRIMLA_BASE_DIR).canonicalPath());
        QVERIFY(catalogue->channel_names().contains("RPM"));
        QCOMPARE(SystemChannels::get_instance(), catalogue);
    }

    // The sign-in entries are read while the window is being built: a key store that answered
    // by then is not asked again, and the first login check opens the dialog (or signs in) at
    // once, without its wait for a slow store (the manual clock never runs that wait out).
    void first_login_check_uses_the_entries_read_at_start_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("no stored sign-in: the dialog") << false;
        QTest::newRow("a stored sign-in: signed in") << true;
    }
    void first_login_check_uses_the_entries_read_at_start()
    {
        QFETCH(bool, stored);
        ManualClock clock;
        Running running;
        if (stored)
            running.store_token_of("early@brimla.dev");
        testing::SilentKeyStore late;
        for (const char *key : {"token", "token_type", "token_created"})
            running.store.read(KEY, key, [&](bool found, const QString &v) {
                if (found)
                    late.entries.write(KEY, key, v, {});
            });
        Application::Options options = running.options(&late);
        options.clock = &clock;
        running.application = std::make_unique<Application>(options);
        QCOMPARE(late.reads, 3);
        late.answer();
        QVERIFY(running.application->load());
        clock.advance(0.0); // the start sequence's next frame
        clock.advance(0.0); // the stores were started first, then the login check
        if (stored) {
            QTRY_VERIFY(running.frame()->brimla());
            QVERIFY(!running.find("login_content"));
        } else {
            QTRY_VERIFY(running.find("login_content"));
            QVERIFY(running.find("login_content")->property("is_open").toBool());
        }
        QCOMPARE(late.reads, 3);
    }

    // The running window holds its content back while it is being resized and lays it out
    // once, 0.25 s after the last resize, on the shell's clock.
    void window_resize_pause_is_installed()
    {
        ManualClock clock;
        Running running;
        QVERIFY(running.start(default_screen_table(), &clock));
        QQuickWindow *window = running.application->window();
        // Installed once the first frame is on the screen.
        WindowResizePatch *patch = nullptr;
        QTRY_VERIFY((patch = window->findChild<WindowResizePatch *>()));
        QCOMPARE(patch->clock(), &clock);
        QQuickItem *frame = running.find("main_frame");
        QCOMPARE(frame->width(), 1200.0);
        QTRY_VERIFY(running.find("home_screen")); // built after the first frame, before resizing
        window->resize(900, 600);
        QTRY_VERIFY(window->width() == 900 && window->height() == 600);
        // The window system's resize event comes later than the new size (under load, much later).
        QTRY_VERIFY(patch->paused());
        QTest::qWait(50); // any further resize event of the window system has arrived
        clock.advance(0.1);
        QCoreApplication::processEvents();
        QCOMPARE(frame->width(), 1200.0);
        clock.advance(0.2);
        QTRY_COMPARE(frame->width(), 900.0);
        QCOMPARE(frame->height(), 600.0);
    }

    // The window's graphics context is made on a worker from when the window exists, while
    // the rest of it is built, and the first frame renders with it.
    void window_renders_with_the_context_made_ahead()
    {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the scene graph does not render with OpenGL here");
        Running running;
        QVERIFY(running.start());
        QQuickWindow *window = running.application->window();
        auto *ahead = window->findChild<GraphicsContextAhead *>();
        QVERIFY(ahead);
        // Started when the window was made, before the main frame built ahead was handed to it
        // (the window's children are in the order they came).
        QQuickItem *frame = tree_find_item(window->contentItem(), "objectName", QStringLiteral("main_frame"));
        QVERIFY(frame);
        const QObjectList children = window->children();
        QVERIFY(children.contains(frame));
        QVERIFY(children.indexOf(ahead) < children.indexOf(frame));
        QTRY_VERIFY(window->findChild<WindowResizePatch *>()); // the first frame is on the screen
        QVERIFY(ahead->handed());
        QCOMPARE(window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource),
                 static_cast<void *>(ahead->context()));
    }

    // The stores read the catalogues of the profile the application runs with: on the
    // development profile, the dev service's.
    void stores_refresh_against_the_profiles_catalogues()
    {
        Running running;
        QVERIFY(running.start());
        BrimlaApp *app = running.application->app();
        QCOMPARE(app->track_manager()->catalogue_base_url(), running.service.base_url());
        QCOMPARE(app->preset_manager()->catalogue_base_url(), running.service.base_url());
        running.service.clear_requests();
        bool tracks_done = false, presets_done = false;
        QString failure;
        app->track_manager()->refresh({}, [&] { tracks_done = true; },
                                      [&](const QString &error) { failure = error; });
        QTRY_VERIFY_WITH_TIMEOUT(tracks_done || !failure.isEmpty(), 30000);
        QCOMPARE(failure, QString());
        app->preset_manager()->refresh({}, [&] { presets_done = true; },
                                       [&](const QString &error) { failure = error; });
        QTRY_VERIFY_WITH_TIMEOUT(presets_done || !failure.isEmpty(), 30000);
        QCOMPARE(failure, QString());
        QStringList paths;
        for (const auto &request : running.service.requests())
            paths << request.path;
        QVERIFY2(paths.contains("/api/v1/venues"), qPrintable(paths.join(", ")));
        QVERIFY2(paths.contains("/api/v1/mappings"), qPrintable(paths.join(", ")));
        QVERIFY(!app->track_manager()->track_ids().isEmpty());
    }

    // A store that was never given an address refuses a refresh at once: no built-in host.
    void stores_without_an_address_refuse_to_refresh()
    {
        QTemporaryDir dir;
        TrackManager tracks(dir.path(), BRIMLA_BASE_DIR);
        PresetManager presets(dir.path(), BRIMLA_BASE_DIR);
        QString track_error, preset_error;
        tracks.refresh({}, [] {}, [&](const QString &error) { track_error = error; });
        presets.refresh({}, [] {}, [&](const QString &error) { preset_error = error; });
        QTRY_VERIFY_WITH_TIMEOUT(!track_error.isEmpty() && !preset_error.isEmpty(), 500);
        QVERIFY2(track_error.contains("No venue catalogue address is set"), qPrintable(track_error));
        QVERIFY2(preset_error.contains("No preset catalogue address is set"), qPrintable(preset_error));
    }

    // REGISTER opens the profile's own sign-up page, which the dev service answers.
    void register_opens_the_profiles_sign_up_page()
    {
        Running running;
        QVERIFY(running.start());
        QTRY_VERIFY(running.find("register_button") && running.find("register_button")->isVisible());
        QQuickItem *button = running.find("register_button");
        QTRY_VERIFY(running.find("login_content")->property("is_open").toBool());
        QVERIFY(wait_for_frame(running.application->window()));
        QTest::mouseClick(running.application->window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        const QUrl sign_up(running.service.base_url() + "/users/sign_up");
        QTRY_COMPARE(catcher.urls, QList<QUrl>{sign_up});
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(sign_up)));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    // The main frame is built before the window (while the graphics driver is being set up)
    // and taken in by it: filling the window, under its content, and gone with the window.
    void main_frame_is_built_before_the_window()
    {
        Running running;
        QVERIFY(running.start());
        QQuickWindow *window = running.application->window();
        QPointer<QQuickItem> frame = running.find("main_frame");
        QVERIFY(frame);
        QCOMPARE(window->property("frame_view").value<QObject *>(), frame.data());
        QCOMPARE(frame->parent(), window);
        // ApplicationWindow's content item, under its header and above its footer.
        auto *content = window->property("contentItem").value<QQuickItem *>();
        QCOMPARE(frame->parentItem()->parentItem(), content);
        QCOMPARE(frame->size(), content->size());
        QCOMPARE(frame->property("frame").value<QObject *>(), static_cast<QObject *>(running.frame()));
        running.application.reset();
        QVERIFY(frame.isNull());
    }

    // The window's first frame does not wait for the home screen; it is built into its tab
    // right after that frame, without anything asking for it, and gets the frame's inputs.
    void home_screen_follows_the_first_frame()
    {
        Running running;
        running.store_token_of("ann@brimla.dev");
        Application::Options options = running.options(&running.store);
        running.application = std::make_unique<Application>(options);
        QVERIFY(running.application->load());
        QVERIFY(!running.find("home_screen"));
        QVERIFY(QTest::qWaitForWindowExposed(running.application->window()));
        QTRY_VERIFY(running.find("home_screen"));
        QQuickItem *home = running.find("home_screen");
        QCOMPARE(home->parentItem()->objectName(), QStringLiteral("page_HOME"));
        QTRY_VERIFY(running.frame()->signed_in());
        QTRY_COMPARE(home->property("brimla_connection").value<QObject *>(),
                     static_cast<QObject *>(running.frame()->brimla_connection()));
    }

    // Screens registered in the table: built into their tabs, given the frame's inputs,
    // told enter and exit, and their selection events navigate. The screen hosts a gauge.
    void screens_get_inputs_enter_exit_and_navigate()
    {
        Running running;
        running.store_token_of("sam@brimla.dev");
        ScreenTable screens = default_screen_table();
        QVERIFY(screens.set_component("EVENT", data_file("RecordingScreen.qml")));
        QVERIFY(screens.set_component("USER", data_file("RecordingScreen.qml")));
        QVERIFY(running.start(screens));
        AppMainFrame *frame = running.frame();
        QTRY_VERIFY(frame->signed_in());
        BrimlaApp *app = running.application->app();

        const QString event = running.service.base_url() + "/api/v1/events/1";
        frame->on_event_selected(event);
        QObject *event_screen = running.screen("EVENT");
        QVERIFY(event_screen);
        QCOMPARE(event_screen->property("event_uri").toString(), event);
        QCOMPARE(event_screen->property("brimla_connection").value<QObject *>(), frame->brimla_connection());
        QCOMPARE(event_screen->property("settings").value<QObject *>(), app->settings());
        QCOMPARE(event_screen->property("track_manager").value<QObject *>(), app->track_manager());
        QCOMPARE(event_screen->property("main_screen_reference").value<QObject *>(), frame);
        QCOMPARE(event_screen->property("user_uri").toString(), frame->user_uri());
        QVERIFY(app->brimla());
        QCOMPARE(event_screen->property("brimla").value<QObject *>(), app->brimla());
        QCOMPARE(running.calls("EVENT"), (QStringList{"event_uri " + event, "enter"}));
        // It fills its tab and hosts a gauge.
        auto *event_item = qobject_cast<QQuickItem *>(event_screen);
        QCOMPARE(event_item->parentItem()->objectName(), QStringLiteral("page_EVENT"));
        QVERIFY(find_item(event_item, "hosted_gauge"));

        // Its choice of a user opens the user page, which gets that user: the event page
        // is told it was left.
        const QString other = running.service.base_url() + "/api/v1/users/4";
        QMetaObject::invokeMethod(event_screen, "user_selected", Q_ARG(QString, other));
        QCOMPARE(frame->tabs()->name_at(frame->current_index()), QStringLiteral("USER"));
        QObject *user_screen = running.screen("USER");
        QVERIFY(user_screen);
        QCOMPARE(user_screen->property("user_uri").toString(), other);
        QCOMPARE(running.calls("EVENT"), (QStringList{"event_uri " + event, "enter", "enter", "exit"}));
        QCOMPARE(running.calls("USER"), QStringList{"enter"});
        // Choosing oneself shows the home tab.
        QMetaObject::invokeMethod(user_screen, "user_selected", Q_ARG(QString, frame->user_uri()));
        QCOMPARE(frame->tabs()->name_at(frame->current_index()), QStringLiteral("HOME"));
        // The event page again: shown, and the user page, the last one navigated to, left.
        frame->on_event_selected(event);
        QCOMPARE(frame->tabs()->name_at(frame->current_index()), QStringLiteral("EVENT"));
        QCOMPARE(running.calls("EVENT").mid(4), (QStringList{"enter", "enter"}));
        QCOMPARE(running.calls("USER").last(), QStringLiteral("exit"));
        QCOMPARE(frame->tabs()->names(), (QStringList{"HOME", "EVENTS", "TRACKS", "EVENT", "USER"}));

        // Logout: the inputs follow.
        QSignalSpy facade(app, &BrimlaApp::brimla_changed);
        frame->on_logout();
        QCOMPARE(event_screen->property("brimla_connection").value<QObject *>(), nullptr);
        QCOMPARE(event_screen->property("user_uri").toString(), QString());
        QTRY_COMPARE(event_screen->property("brimla").value<QObject *>(), nullptr);
        QVERIFY(!app->brimla());
        QCOMPARE(facade.size(), 1);
    }

    // The dashboard container makes the dashboard registered in the table on its first
    // enter, hands it the event devices chosen before and after, and passes enter and exit on.
    void dashboard_made_from_the_table_on_first_enter()
    {
        Running running;
        running.store_token_of("kim@brimla.dev");
        ScreenTable screens = default_screen_table();
        QVERIFY(screens.set_component("DASHBOARD", data_file("RecordingDashboard.qml")));
        QVERIFY(screens.set_component("EVENT", data_file("RecordingScreen.qml")));
        QVERIFY(running.start(screens));
        AppMainFrame *frame = running.frame();
        QTRY_VERIFY(frame->signed_in());

        const QString first = running.service.base_url() + "/api/v1/eventdevices/1";
        frame->on_eventdevice_selected(first);
        QObject *container = running.screen("DASHBOARD");
        QVERIFY(container);
        QTRY_VERIFY(container->property("dashboard_screen").value<QObject *>());
        QObject *dashboard = container->property("dashboard_screen").value<QObject *>();
        QTRY_VERIFY(!running.find("dashboard_loading")->isVisible());
        QCOMPARE(dashboard->property("eventdevices").toStringList(), QStringList{first});
        QCOMPARE(dashboard->property("calls").toStringList(), QStringList{"enter"});
        QCOMPARE(dashboard->property("brimla_connection").value<QObject *>(), frame->brimla_connection());
        QCOMPARE(dashboard->property("brimla_livestream").value<QObject *>(), frame->livestream());
        QCOMPARE(dashboard->property("preset_manager").value<QObject *>(), frame->preset_manager());
        QCOMPARE(dashboard->property("main_screen_reference").value<QObject *>(), frame);
        QVERIFY(dashboard->property("brimla").value<QObject *>());

        const QString second = running.service.base_url() + "/api/v1/eventdevices/2";
        frame->on_eventdevice_selected(second);
        QCOMPARE(dashboard->property("eventdevices").toStringList(), (QStringList{first, second}));
        // Shown again by navigation: exit (it was the last target); then a tap on the home
        // tab and back: enter passed on each time.
        QCOMPARE(dashboard->property("calls").toStringList(), (QStringList{"enter", "exit"}));
        frame->on_tab_switch(0);
        frame->on_tab_switch(frame->tabs()->index_of("DASHBOARD"));
        QCOMPARE(dashboard->property("calls").toStringList(), (QStringList{"enter", "exit", "enter", "enter"}));

        // Its event choice opens the event page; its event-device choice names a user.
        const QString event = running.service.base_url() + "/api/v1/events/1";
        QMetaObject::invokeMethod(dashboard, "event_selected", Q_ARG(QString, event));
        QCOMPARE(frame->tabs()->name_at(frame->current_index()), QStringLiteral("EVENT"));
        QCOMPARE(dashboard->property("calls").toStringList().last(), QStringLiteral("exit"));
        const QString owner = running.service.base_url() + "/api/v1/users/2";
        QMetaObject::invokeMethod(dashboard, "eventdevice_selected", Q_ARG(QString, owner));
        QCOMPARE(frame->tabs()->name_at(frame->current_index()), QStringLiteral("USER"));
        QCOMPARE(frame->selected_user_uri(), owner);
        QCOMPARE(frame->tabs()->names(), (QStringList{"HOME", "EVENTS", "TRACKS", "EVENT", "USER", "DASHBOARD"}));
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
