/*
 * Builds the settings and the track and preset managers the whole shell shares, publishes the
 * finished object as the instance QML sees, and follows the main frame's connection to build or
 * drop the signed-in facade. Control runs from the constructor through fill_services() and
 * set_main_frame() to on_start(), and ends with on_stop(). The storage permissions are asked for
 * in set_main_frame() and looked at again in on_start(); both ways end in permissions_callback(),
 * which counts nothing before the start is marked ready.
 */
#include "app/brimla_app.h"

#include "app/main_frame/app_main_frame.h"
#include "app/platform/startup_platform.h"
#include "core/platform/android_layer.h"
#include "core/platform/full_screen.h"
#include "core/platform/platform.h"
#include "core/crash/version.h"
#include "core/data/system_channels.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/theme/color_scheme.h"
#include "core/util/logger.h"
#include "service_client/brimla_request.h"
#include "uix/behaviors/hover_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#ifndef BRIMLA_BASE_DIR
// A build may name a folder of its own here; find_base_dir() tries it last, after those found from
// the executable's place.
#define BRIMLA_BASE_DIR ""
#endif

namespace brimla {

namespace {
// Not an owner: the constructor sets it as its last step and the destructor of that same object
// clears it.
BrimlaApp *g_instance = nullptr;

// Objects handed to QML stay ours: the garbage collector never deletes them.
void keep_cpp_owned(QObject *object)
{
    // Null is let through because set_main_frame() may pass no frame and update_brimla() passes
    // null when the facade is dropped.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}
} // namespace

BrimlaApp *BrimlaApp::instance()
{
    return g_instance;
}

BrimlaApp *BrimlaApp::create(QQmlEngine *, QJSEngine *)
{
    // An engine deletes a singleton it got from a factory unless the object is marked as
    // C++-owned, so the mark must be there before the return.
    keep_cpp_owned(g_instance);
    return g_instance;
}

// The parameters are moved into the members, so the body must read m_base_dir and m_addresses, not
// the parameters.
BrimlaApp::BrimlaApp(ConnectionParams connection, QString base_dir, ServiceAddresses addresses, QObject *parent)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_base_dir(std::move(base_dir)),
      m_addresses(std::move(addresses)),
      m_hover_manager(new HoverManager(1.0 / 30.0, this))
{
    ColorScheme::init_from_config(
        QDir(m_base_dir).filePath(QStringLiteral("resource/theme/color_scheme.json")));
    // The folder is made before the settings, which are given its path.
    QDir().mkpath(user_data_dir());

    m_settings = new SystemSettings(
        user_data_dir(), m_base_dir,
        [](const QString &data_dir, const QString &user_files_dir) -> std::unique_ptr<UserPrefs> {
            return BrimlaUserPrefs::create_instance(data_dir, user_files_dir);
        },
        this);
    // The process-wide catalogue (lap data reaches it without a folder) is the installed
    // one, whatever the working folder.
    SystemChannels::seed_instance(m_base_dir);
    m_settings->userPrefs()->init_pref_section(QStringLiteral("user_prefs"));
    m_settings->userPrefs()->init_pref_section(QStringLiteral("setup"));
    // Both managers work below the settings' data folder, so the settings must exist before them.
    const QString data_dir = m_settings->get_default_data_dir();
    m_track_manager = new TrackManager(data_dir, m_base_dir, this);
    m_preset_manager = new PresetManager(data_dir, m_base_dir, this);
    // The catalogues of the connection profile the application runs with.
    m_track_manager->set_catalogue_base_url(m_addresses.catalogue_uri);
    m_preset_manager->set_catalogue_base_url(m_addresses.catalogue_uri);
    for (QObject *object : {static_cast<QObject *>(this), static_cast<QObject *>(m_settings),
                            static_cast<QObject *>(m_track_manager), static_cast<QObject *>(m_preset_manager)})
        keep_cpp_owned(object);
    // Published last, so that instance() does not hand out this object while its settings or
    // managers are still null.
    g_instance = this;
}

// Fills in only what this object holds; Application adds the key store, sign-in backend, clock and
// screens. The functions stored here capture raw pointers, so they must not be called once this
// object is gone.
void BrimlaApp::fill_services(MainFrameServices &services) const
{
    services.settings = m_settings;
    services.track_manager = m_track_manager;
    services.preset_manager = m_preset_manager;
    services.app_key = app_key();
    TrackManager *tracks = m_track_manager;
    PresetManager *presets = m_preset_manager;
    services.init_tracks = [tracks](std::function<void()> ok, std::function<void(const QString &)> fail) {
        tracks->init({}, std::move(ok), std::move(fail));
    };
    services.init_presets = [presets](std::function<void()> ok, std::function<void(const QString &)> fail) {
        presets->init({}, std::move(ok), std::move(fail));
    };
    // Passed as a function, so the preference is read at each call and not fixed when the services
    // are filled in.
    services.setup_enabled = [this] { return setup_enabled(); };
}

bool BrimlaApp::setup_enabled() const
{
    return m_settings->userPrefs()->get_pref_bool(QStringLiteral("setup"), QStringLiteral("setup_enabled"), true);
}

BrimlaApp::~BrimlaApp()
{
    // The comparison keeps a newer instance published when an older one is destroyed after it.
    if (g_instance == this)
        g_instance = nullptr;
}

QString BrimlaApp::version()
{
    return VERSION;
}

QSize BrimlaApp::first_window_size()
{
    // Only the variable's presence counts: setting it to 0 gives the phone size too.
    return qEnvironmentVariableIsSet("phone") ? QSize(500, 888) : QSize(1200, 675);
}

// Takes the first candidate that holds a "resource" folder, so files beside the executable win
// over the installed places. If none does, the executable's own folder is returned, and callers
// then find no resources there. The QCoreApplication must exist already, as the search starts from
// its path.
QString BrimlaApp::find_base_dir()
{
    const QString app_dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{app_dir, QDir(app_dir).filePath(QStringLiteral("../base")),
                                 QDir(app_dir).filePath(QStringLiteral("../share/brimla")),
                                 QStringLiteral(BRIMLA_BASE_DIR)};
    for (const QString &dir : candidates)
        if (!dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("resource"))).isDir())
            return QDir(dir).canonicalPath();
    return app_dir;
}

QString BrimlaApp::user_data_dir() const
{
    // "BrimlaApp" loses its last three letters and becomes "brimla". Changing the class name would
    // move this folder and change app_key() too, so earlier data and stored sign-in entries would
    // no longer be found.
    const QString name = QString::fromLatin1(APP_CLASS_NAME).chopped(3).toLower();
    if (is_android()) {
        const QString root = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        return QDir(root).filePath(name);
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(name);
}

QString BrimlaApp::app_key() const
{
    // Application prefetches the sign-in entries under this key and the main frame gets the same
    // one through its services; the two must agree for the prefetched entries to be of use.
    return QStringLiteral("velquist.") + QString::fromLatin1(APP_CLASS_NAME);
}

QString BrimlaApp::web_host() const
{
    return QUrl(m_addresses.web_uri).host();
}

void BrimlaApp::set_main_frame(AppMainFrame *frame)
{
    // Setting the same frame again must not connect its signal twice or ask for the permissions
    // again.
    if (m_main_frame == frame)
        return;
    // Without this the replaced frame could still trigger update_brimla().
    if (m_main_frame)
        disconnect(m_main_frame, nullptr, this, nullptr);
    m_main_frame = frame;
    keep_cpp_owned(frame);
    if (frame)
        connect(frame, &AppMainFrame::connection_changed, this, &BrimlaApp::update_brimla);
    emit main_frame_changed();
    // Called directly as well, since the frame may have had a connection before its signal was
    // connected here.
    update_brimla();
    // Application sets the frame before on_start(), so an answer can arrive too early to count; it
    // is then only logged, and on_start() checks the grants itself.
    if (is_android()) {
        const int level = android::api_level();
        log_info("BrimlaApp: request permissions. API version {}", level);
        startup::request_storage_permissions(
            startup::storage_permissions_for(level),
            [this](const QStringList &p, const QList<bool> &g) { permissions_callback(p, g); });
    }
}

void BrimlaApp::update_brimla()
{
    const std::shared_ptr<BrimlaAPI> api = m_main_frame ? m_main_frame->brimla() : nullptr;
    // The facade is rebuilt only when the API object itself differs, so a repeated signal for the
    // same one leaves QML's bindings alone. Two nulls also count as equal.
    if ((m_brimla ? m_brimla->api() : nullptr) == api)
        return;
    // The old adapter goes; holders (QML properties, controllers' QPointers) see null.
    if (m_brimla)
        m_brimla->deleteLater();
    m_brimla = api ? new BrimlaService(api, this) : nullptr;
    keep_cpp_owned(m_brimla);
    emit brimla_changed();
}

// The padding is read as left, top, right, bottom, and the rectangle's y is the bottom inset. With
// 10, 20, 30, 40 in a 1200 x 675 window the result is x 10, y 40, 1160 wide and 615 high. Entries
// absent from a shorter list count as 0, and before a window is known its first size stands in.
QRectF BrimlaApp::get_app_rendering_coords() const
{
    QVariantList padding{0, 0, 0, 0};
    if (m_main_frame)
        padding = m_main_frame->app_padding();
    const double left = padding.value(0).toDouble(), top = padding.value(1).toDouble();
    const double right = padding.value(2).toDouble(), bottom = padding.value(3).toDouble();
    const QSize size = m_window ? m_window->size() : first_window_size();
    return QRectF(left, bottom, size.width() - left - right, size.height() - top - bottom);
}

void BrimlaApp::on_start(QQuickWindow *window)
{
    m_window = window;
    if (window) {
        // The icon is read once the first frame is on the screen: reading it and handing it to
        // the window system would otherwise hold that frame back.
        const QString icon_file = QDir(m_base_dir).filePath(QStringLiteral("resource/images/app_icon_256x256.png"));
        // The signal may come from the render thread; with this object as context the function
        // runs on the object's own thread, perhaps after the window has gone, hence the guarded
        // pointer.
        connect(window, &QQuickWindow::frameSwapped, this, [window = QPointer<QQuickWindow>(window), icon_file] {
            if (window)
                window->setIcon(QIcon(icon_file));
        }, Qt::SingleShotConnection);
        m_hover_manager->register_window(window);
    }
    // Must precede the permission check below, because permissions_callback() ignores calls made
    // before the start is ready.
    m_start_ready = true;
    emit start_ready_changed();
    if (is_android()) {
        if (startup::storage_permission_granted(QStringLiteral("android.permission.READ_EXTERNAL_STORAGE"))) {
            log_info("BrimlaApp: After check_permission for READ_EXTERNAL_STORAGE");
            // From Android 10 on the read permission is enough; older versions need the write
            // permission as well.
            if (is_android_10plus()
                || startup::storage_permission_granted(QStringLiteral("android.permission.WRITE_EXTERNAL_STORAGE"))) {
                log_info("BrimlaApp: after write external storage");
                // Nothing was asked for here, so the lists are empty; the call only marks the
                // permissions as settled.
                permissions_callback({}, {});
            }
        }
        enable_full_screen_mode(window, true);
    }
    // Under a plain QCoreApplication the cast gives null and no state changes are followed.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                on_resume();
        });
    // Before any request: the main frame's first login check runs on a later frame.
    register_brimla_application(m_connection.app_id, m_connection.app_secret, m_connection.api_uri);
}

void BrimlaApp::on_resume()
{
    // After on_stop() the window is null, so a late state change does nothing.
    if (is_android() && m_window)
        enable_full_screen_mode(m_window, true);
}

// Application calls this before it destroys the engine and the window with it, so the hover
// manager lets go of a window that still exists.
void BrimlaApp::on_stop()
{
    m_hover_manager->unregister_window();
    m_window = nullptr;
}

void BrimlaApp::permissions_callback(const QStringList &permissions, const QList<bool> &grants)
{
    QStringList grant_texts;
    for (bool g : grants)
        grant_texts << to_log_text(g);
    log_info("BrimlaApp: permissions_callback - permissions: {} ; grants: {}", permissions, grant_texts);
    // The grants are only logged: a refusal settles the matter as much as a consent. The flag
    // makes the change signal go out at most once, whichever of the two ways comes first.
    if (m_start_ready && !m_permissions_calledback) {
        m_permissions_calledback = true;
        emit permissions_calledback_changed();
        log_info("BrimlaApp: permissions complete - permissions: {} ; grants: {}", permissions,
                 grant_texts);
    }
}

} // namespace brimla
