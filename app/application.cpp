#include "app/application.h"

#include "app/keystore/keychain_key_store.h"
#include "app/signin/token_store.h"
#include "core/quick/window_patch.h"
#include "core/util/logger.h"
#include "uix/qml_engine.h"
#include "uix/theme/fonts.h"
#include "views/signin/login_controller.h"

#include <QQmlComponent>
#include <QQuickWindow>

namespace brimla {

namespace {
// Runs `fn` once, after the window's first frame has been shown.
void connect_first_frame(QQuickWindow *window, std::function<void()> fn)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, std::move(fn), Qt::SingleShotConnection);
}
} // namespace

Application::Application(Options options) : m_options(std::move(options))
{
    const ConnectionParams params = m_options.profiles.selected();
    m_refused = check_connection_params(params);
    if (m_refused.isEmpty())
        m_refused = m_options.profiles.check_service_addresses();
    if (!m_refused.isEmpty())
        return;
    log_info("BrimlaApp: Connection profile {}: {}", m_options.profiles.selected_name(), params.api_uri);
    // The graphics driver is set up on a worker while the shell is built and the window's
    // types are loaded: the window's constructor would otherwise do it on this thread.
    m_driver_ahead = std::make_unique<GraphicsDriverAhead>();

    KeyStore *key_store = m_options.key_store;
    if (!key_store) {
        auto keychain = std::make_unique<KeychainKeyStore>();
        key_store = keychain.get();
        m_own_key_store = std::move(keychain);
    }
    m_app = std::make_unique<BrimlaApp>(params, m_options.base_dir, m_options.profiles.service_addresses());
    // The sign-in entries are read while the window is being built: the first login check
    // then finds them answered and opens the dialog (or signs in) before the first frame.
    m_key_store = std::make_unique<PrefetchKeyStore>(*key_store);
    m_key_store->prefetch(m_app->app_key(), {QString::fromLatin1(TokenStore::TOKEN_KEY),
                                             QString::fromLatin1(TokenStore::TOKEN_TYPE_KEY),
                                             QString::fromLatin1(TokenStore::TOKEN_CREATED_KEY)});

    MainFrameServices services;
    m_app->fill_services(services);
    services.key_store = m_key_store.get();
    services.backend = &m_backend;
    services.clock = m_options.clock;
    services.screens = m_options.screens;
    m_frame = std::make_unique<AppMainFrame>(params, m_app->user_data_dir(), m_options.base_dir, services);
    m_app->set_main_frame(m_frame.get());
}

Application::~Application()
{
    if (m_app)
        m_app->on_stop();
    // The window goes before the objects it shows.
    m_engine.reset();
}

bool Application::load()
{
    if (!m_refused.isEmpty() || !m_app)
        return false;
    // Decoded on a worker thread while the window is built: the sign-in dialog may be the
    // first thing the window shows.
    LoginController::prefetch_logo();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    setup_qml_engine(m_engine.get());
    m_engine->addImportPath(m_options.base_dir);
    const QUrl main_url(QStringLiteral("qrc:/qt/qml/Brimla/App/qml/Main.qml"));
    {
        // The window's types first, on the engine's loading thread while the driver's set-up
        // goes on and this thread makes the engines of the fonts the window's first texts are
        // laid out in; then the load started here is completed at once, the driver waited
        // for, and the window made from these types.
        QQmlComponent started(m_engine.get());
        started.loadUrl(main_url, QQmlComponent::Asynchronous);
        FontRegistry::prepare_engines();
        const QQmlComponent types(m_engine.get(), main_url, QQmlComponent::PreferSynchronous);
        m_driver_ahead.reset();
        m_engine->load(main_url);
    }
    if (m_engine->rootObjects().isEmpty()) {
        log_critical("BrimlaApp: The main window could not be loaded");
        return false;
    }
    // Its graphics context is being made on a worker since the window itself was made
    // (Main.qml's EarlyGraphicsContext), while the rest of it and the sign-in dialog (or the
    // home screen) are built: the first frame does not wait for it.
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    // The drawing pause while the window is being resized by the user, installed once the
    // first frame is on the screen: the window system's resizes while it shows the window
    // would otherwise hold that frame back by the pause's quarter second.
    if (m_window) {
        Clock *clock = m_options.clock;
        QQuickWindow *window = m_window;
        connect_first_frame(window, [window, clock] { apply_window_patch(window, clock); });
    }
    m_app->on_start(m_window);
    return m_window != nullptr;
}

} // namespace brimla
