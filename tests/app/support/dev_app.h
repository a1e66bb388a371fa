#pragma once

// The real application wired to an in-process dev service and live feed on the development
// profile, and a sign-in typed into its dialog as a person does.
#include "app/application.h"
#include "core/quick/item_tree.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QProcessEnvironment>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace brimla::testing {

// The demo racer's sign-in on the dev service.
inline const QString DEMO_EMAIL = QStringLiteral("racer@brimla.dev");
inline const QString DEMO_PASSWORD = QStringLiteral("demo-pass-1");

// The start of every test case that runs the application: test-mode folders and the
// Material style.
inline void init_app_test_case()
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle("Material");
}

// The item named so in the tree below `item`; nothing without a tree.
inline QQuickItem *find_item(QQuickItem *item, const QString &name)
{
    return item ? tree_find_item(item, "objectName", name) : nullptr;
}

inline Application::Options dev_app_options(const QString &api_uri, const QString &websocket_uri, KeyStore *store)
{
    QProcessEnvironment env;
    env.insert("BRIMLA_PROFILE", "development1");
    env.insert("BRIMLA_API_URI", api_uri);
    env.insert("BRIMLA_WEBSOCKET_URI", websocket_uri);
    Application::Options options;
    options.base_dir = BRIMLA_BASE_DIR;
    options.profiles = ConnectionProfiles::load({ConnectionProfiles::defaults_file(BRIMLA_BASE_DIR)}, env);
    options.key_store = store;
    // The sign-in comes first; the first-run wizard's own tests turn it back on.
    options.setup_wizard = false;
    return options;
}

// The dev service and its live feed on loopback for one application; the demo racer can
// sign in once start() has answered true.
struct DevServices
{
    enum Part { Plain = 0, LapStreams = 1, LiveFeed = 2, Catalogue = 4 };

    dev::DevService service;
    dev::LiveTelemetryServer live;
    std::unique_ptr<dev::DevCatalogue> catalogue; // made when asked for

    // `parts`: the lap streams served, the live feed attached to the service's data, the
    // public track and preset catalogues answering the venue addresses (as in the program).
    bool start(int parts)
    {
        if (parts & Catalogue) {
            catalogue = std::make_unique<dev::DevCatalogue>();
            catalogue->attach(service);
        }
        if (parts & LapStreams)
            dev::attach_lap_streams(service, dev::LapStreamOptions());
        if (parts & LiveFeed)
            live.attach(service);
        if (!service.listen() || !live.listen())
            return false;
        if (!service.set_password(DEMO_EMAIL, DEMO_PASSWORD))
            service.add_account(DEMO_EMAIL, DEMO_PASSWORD, "racer");
        return true;
    }
    Application::Options options(KeyStore *store) const
    {
        return dev_app_options(service.base_url(), live.url().toString(), store);
    }
};

// Types the e-mail address and password into the sign-in dialog and presses LOGIN.
inline void type_sign_in(QQuickWindow *window, const QString &email, const QString &password)
{
    QQuickItem *root = window->contentItem();
    auto find = [root](const char *name) { return tree_find_item(root, "objectName", QString::fromLatin1(name)); };
    QTRY_VERIFY(find("username") && find("username")->isVisible());
    find("username")->setProperty("text", email);
    find("password")->setProperty("text", password);
    QQuickItem *login = find("login_button");
    QVERIFY(login);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      login->mapToScene(QPointF(login->width() / 2, login->height() / 2)).toPoint());
}

// The running application with its window shown. `open` loads it on options made with `store`
// and waits for the window; `sign_in` types the demo racer's sign-in into the dialog and waits
// until the frame is signed in and the dialog has faded out (it takes the clicks while it
// shows). Both answer false when that does not happen.
struct ShownApp
{
    MemoryKeyStore store;
    std::unique_ptr<Application> application;
    QQuickWindow *window = nullptr;
    QQuickItem *root = nullptr;

    bool open(const Application::Options &options)
    {
        application = std::make_unique<Application>(options);
        if (!application->load())
            return false;
        window = application->window();
        root = window->contentItem();
        return QTest::qWaitForWindowExposed(window);
    }
    bool sign_in()
    {
        type_sign_in(window, DEMO_EMAIL, DEMO_PASSWORD);
        if (!QTest::qWaitFor([this] { return application->frame()->signed_in(); }, 10000))
            return false;
        return QTest::qWaitFor([this] {
            QQuickItem *dialog = find_item(root, QStringLiteral("login_content"));
            return !dialog || !dialog->isVisible();
        });
    }
    AppMainFrame *frame() const { return application->frame(); }
};

} // namespace brimla::testing
