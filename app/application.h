#pragma once

#include "app/brimla_app.h"
#include "app/config/connection_params.h"
#include "app/keystore/key_store.h"
#include "app/keystore/prefetch_key_store.h"
#include "app/main_frame/app_main_frame.h"
#include "app/signin/service_sign_in_backend.h"
#include "core/quick/graphics_driver_ahead.h"
#include "core/quick/qml_plugins_ahead.h"

#include <QQmlApplicationEngine>

#include <memory>

class QQuickWindow;

namespace brimla {

// The whole running client, wired in one place: the application object, the
// secure key store, the sign-in collaborators, the main frame and the window.
class Application
{
public:
    struct Options
    {
        QString base_dir;
        ConnectionProfiles profiles;
        // The secure key store; nullptr: the platform's keychain.
        KeyStore *key_store = nullptr;
        // The clock of every timer of the shell; nullptr: the default clock.
        Clock *clock = nullptr;
        // The screens of the main frame and their components.
        ScreenTable screens = default_screen_table();
        // The first-run wizard over the frame while "setup_enabled" is on; off: the login
        // check comes first whatever the preference says.
        bool setup_wizard = true;
    };

    explicit Application(Options options);
    ~Application();

    // Empty when the chosen connection profile may be used; else why it is refused.
    const QString &refused() const { return m_refused; }
    // Builds the window and starts the application; false when the window cannot be loaded.
    // Called before the event loop runs: the constructor starts setting the graphics driver up
    // on a worker, which must be over before the window system's events are handled.
    bool load();

    BrimlaApp *app() const { return m_app.get(); }
    AppMainFrame *frame() const { return m_frame.get(); }
    QQuickWindow *window() const { return m_window; }

private:
    Options m_options;
    QString m_refused;
    // Set up from the constructor until the window is made.
    std::unique_ptr<GraphicsDriverAhead> m_driver_ahead;
    // The window's Qt modules' plugins, opened from the constructor until its types are loaded.
    std::unique_ptr<QmlPluginsAhead> m_plugins_ahead;
    std::unique_ptr<KeyStore> m_own_key_store;
    std::unique_ptr<PrefetchKeyStore> m_key_store;
    std::unique_ptr<BrimlaApp> m_app;
    ServiceSignInBackend m_backend;
    std::unique_ptr<AppMainFrame> m_frame;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

} // namespace brimla
