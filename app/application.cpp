#include "app/application.h"

#include "app/keystore/keychain_key_store.h"
#include "app/signin/token_store.h"
#include "core/quick/window_patch.h"
#include "core/util/logger.h"
#include "uix/qml_engine.h"
#include "uix/theme/fonts.h"
#include "views/signin/login_controller.h"

#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>

namespace brimla {

namespace {
// Runs `fn` once, after the window's first frame has been shown.
void connect_first_frame(QQuickWindow *window, std::function<void()> fn)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, std::move(fn), Qt::SingleShotConnection);
}

// The Qt modules whose plugins the engine opens for the window's types, in the order it opens
// them: those the window's documents import, the Controls style's and what they import.
QStringList window_qml_modules()
{
    const QString style = QQuickStyle::name();
    QStringList uris{QStringLiteral("QtQml.WorkerScript"), QStringLiteral("QtQuick.Controls")};
    if (!style.isEmpty())
        uris << QStringLiteral("QtQuick.Controls.") + style;
    uris << QStringLiteral("QtQuick.Controls.Basic") << QStringLiteral("QtQuick.Templates")
         << QStringLiteral("QtQuick.Window");
    if (!style.isEmpty())
        uris << QStringLiteral("QtQuick.Controls.") + style + QStringLiteral(".impl");
    uris << QStringLiteral("QtQuick.Layouts");
    uris.removeDuplicates();
    return uris;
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
    // Meanwhile the plugins of the window's Qt modules are opened on another worker, so that the
    // engine finds them open and its loading thread does not wait for the dynamic linker, which
    // the driver's libraries hold for most of their set-up.
    m_plugins_ahead = std::make_unique<QmlPluginsAhead>(window_qml_modules());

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
    services.setup_available = m_options.setup_wizard;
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
    std::unique_ptr<QObject> frame_view;
    {
        // The window's types first, on the engine's loading thread while the driver's set-up
        // goes on and this thread makes the engines of the fonts the window's first texts are
        // laid out in; then the load started here is completed at once.
        QQmlComponent started(m_engine.get());
        started.loadUrl(main_url, QQmlComponent::Asynchronous);
        FontRegistry::prepare_engines();
        const QQmlComponent types(m_engine.get(), main_url, QQmlComponent::PreferSynchronous);
        m_plugins_ahead.reset();
        // With the types loaded before the driver is set up, the main frame (its tab strip) is
        // built while the set-up ends; the window takes it in (Main.qml's `frame_view`). Then
        // the driver is waited for, and the window made from these types.
        QQmlComponent view(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/qml/MainFrame.qml")),
                           QQmlComponent::PreferSynchronous);
        frame_view.reset(view.createWithInitialProperties(
            {{QStringLiteral("frame"), QVariant::fromValue(m_frame.get())},
             {QStringLiteral("objectName"), QStringLiteral("main_frame")}}));
        if (!frame_view)
            log_error("BrimlaApp: The main frame could not be built ahead: {}", view.errorString());
        else
            m_engine->setInitialProperties({{QStringLiteral("frame_view"), QVariant::fromValue(frame_view.get())}});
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
    // The main frame built ahead goes with the window.
    if (frame_view && m_window)
        frame_view.release()->setParent(m_window);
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
