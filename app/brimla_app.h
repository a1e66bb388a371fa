#pragma once

#include "app/config/connection_params.h"
#include "app/main_frame/app_main_frame.h"
#include "core/connection/brimla_service.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;
class QQmlEngine;
class QJSEngine;

namespace brimla {
class HoverManager;
}

namespace brimla {

// The running application: its folders, the connection profile, the hover
// manager, the main frame and the signed-in facade (the theme colours are the
// Theme singleton's). The shell's QML reaches it as the singleton `BrimlaApp`
// (`BrimlaApp.brimla`, `BrimlaApp.settings`); modules below the shell get what they
// need of it as properties from whoever builds them (docs/app.md). It owns every
// object it hands out, and marks each as C++-owned for QML.
class BrimlaApp : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BrimlaApp)
    QML_SINGLETON
    Q_PROPERTY(QString VERSION READ version CONSTANT)
    Q_PROPERTY(QString base_dir READ base_dir CONSTANT)
    Q_PROPERTY(QString user_data_dir READ user_data_dir CONSTANT)
    Q_PROPERTY(QString app_key READ app_key CONSTANT)
    Q_PROPERTY(QString web_uri READ web_uri CONSTANT)
    Q_PROPERTY(QString web_host READ web_host CONSTANT)
    Q_PROPERTY(QSize first_window_size READ first_window_size CONSTANT)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings CONSTANT)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager CONSTANT)
    Q_PROPERTY(brimla::PresetManager *preset_manager READ preset_manager CONSTANT)
    Q_PROPERTY(brimla::AppMainFrame *main_frame READ main_frame NOTIFY main_frame_changed)
    // The facade of the signed-in user, or null: set at each sign-in check, null at logout.
    Q_PROPERTY(brimla::BrimlaService *brimla READ brimla NOTIFY brimla_changed)
    Q_PROPERTY(bool start_ready READ start_ready NOTIFY start_ready_changed)
    Q_PROPERTY(bool permissions_calledback READ permissions_calledback NOTIFY permissions_calledback_changed)
public:
    // The application class name: the key-store service is "velquist." + this,
    // the data folder's name is it less "App", in lower case.
    static constexpr const char *APP_CLASS_NAME = "BrimlaApp";

    BrimlaApp(ConnectionParams connection, QString base_dir, ServiceAddresses addresses,
              QObject *parent = nullptr);
    ~BrimlaApp() override;

    // The running application for the QML engine (the singleton); null before it exists.
    static BrimlaApp *create(QQmlEngine *engine, QJSEngine *script_engine);
    static BrimlaApp *instance();

    static QString version();
    // 500 x 888 when the environment variable "phone" is present, else 1200 x 675.
    static QSize first_window_size();
    // The folder of the installed read-only files: beside the executable.
    static QString find_base_dir();

    const ConnectionParams &connection() const { return m_connection; }
    QString base_dir() const { return m_base_dir; }
    QString user_data_dir() const;
    QString app_key() const;
    QString web_uri() const { return m_addresses.web_uri; }
    QString web_host() const;

    SystemSettings *settings() const { return m_settings; }
    TrackManager *track_manager() const { return m_track_manager; }
    PresetManager *preset_manager() const { return m_preset_manager; }
    // The main frame's services that the application owns.
    void fill_services(MainFrameServices &services) const;

    AppMainFrame *main_frame() const { return m_main_frame; }
    // The facade of the signed-in user, or nothing: the main frame's.
    BrimlaService *brimla() const { return m_brimla; }
    void set_main_frame(AppMainFrame *frame);
    bool start_ready() const { return m_start_ready; }
    bool permissions_calledback() const { return m_permissions_calledback; }


    // The area the application draws in: the window less the frame's padding.
    Q_INVOKABLE QRectF get_app_rendering_coords() const;

    // The preference "setup_enabled" of section "setup" (true when absent), read
    // from the preferences file once it has been loaded.
    bool setup_enabled() const;

    // Called when the window is shown: the application becomes ready.
    void on_start(QQuickWindow *window);
    void on_stop();
    // Back in the foreground: Android goes full screen again.
    void on_resume();

signals:
    void main_frame_changed();
    // The facade was built or dropped.
    void brimla_changed();
    void start_ready_changed();
    void permissions_calledback_changed();
    // A view asks for the sign-in (its login button was pressed while no facade was
    // there). Nothing in the shell acts on it: the sign-in dialog is open already
    // whenever nobody is signed in.
    void login_request();

private:
    void permissions_callback(const QStringList &permissions, const QList<bool> &grants);
    void update_brimla();

    ConnectionParams m_connection;
    QString m_base_dir;
    ServiceAddresses m_addresses;
    QPointer<AppMainFrame> m_main_frame;
    QPointer<QQuickWindow> m_window;
    HoverManager *m_hover_manager;
    SystemSettings *m_settings = nullptr;
    TrackManager *m_track_manager = nullptr;
    PresetManager *m_preset_manager = nullptr;
    QPointer<BrimlaService> m_brimla;
    bool m_start_ready = false;
    bool m_permissions_calledback = false;
};

} // namespace brimla
