#pragma once

#include "app/config/connection_params.h"
#include "app/main_frame/screen_table.h"
#include "app/main_frame/tab_list_model.h"
#include "app/signin/sign_in_state.h"
#include "app/signin/token_store.h"
#include "core/connection/brimla_connection.h"
#include "core/presets/preset_manager.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace brimla {

// What the main frame is built with besides its profile and folders.
struct MainFrameServices
{
    KeyStore *key_store = nullptr;
    SignInBackend *backend = nullptr;
    // The clock of every delay and timer of the frame and its sign-in (default clock: nullptr).
    Clock *clock = nullptr;
    QString app_key; // key-store service name of the sign-in entries
    SystemSettings *settings = nullptr;
    TrackManager *track_manager = nullptr;
    PresetManager *preset_manager = nullptr;
    // Starting the local stores: each gets a success and a failure callback.
    std::function<void(std::function<void()>, std::function<void(const QString &)>)> init_tracks;
    std::function<void(std::function<void()>, std::function<void(const QString &)>)> init_presets;
    // The first-run wizard: when it is enabled and present, it runs before the login check.
    std::function<bool()> setup_enabled;
    bool setup_available = false;
    // The screens, their tab order and their components.
    ScreenTable screens = default_screen_table();
};

// The root of the application: the tab strip with the home, "Events" and
// "Tracks" tabs and the page tabs added when first needed, the navigation
// table that turns the selection events into tab changes, and the sign-in state.
class AppMainFrame : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppMainFrame)
    QML_UNCREATABLE("made by BrimlaApp")
    Q_PROPERTY(QString user_data_dir READ user_data_dir CONSTANT)
    Q_PROPERTY(QString base_dir READ base_dir CONSTANT)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings CONSTANT)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager CONSTANT)
    Q_PROPERTY(brimla::PresetManager *preset_manager READ preset_manager CONSTANT)
    Q_PROPERTY(brimla::TabListModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(int current_index READ current_index WRITE set_current_index NOTIFY current_index_changed)
    Q_PROPERTY(int _screens_count READ screens_count NOTIFY screens_count_changed)
    Q_PROPERTY(QVariantList app_padding READ app_padding CONSTANT)
    Q_PROPERTY(QString user_uri READ user_uri NOTIFY user_uri_changed)
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::BrimlaLivestream *livestream READ livestream NOTIFY brimla_connection_changed)
    Q_PROPERTY(QVariant account READ account_value NOTIFY brimla_connection_changed)
    Q_PROPERTY(bool signed_in READ signed_in NOTIFY signed_in_changed)
    Q_PROPERTY(QString _view_events_type READ view_events_type NOTIFY view_events_type_changed)
    Q_PROPERTY(QString _selected_venue_uri READ selected_venue_uri NOTIFY selected_venue_uri_changed)
    Q_PROPERTY(QString _selected_event_uri READ selected_event_uri NOTIFY selected_event_uri_changed)
    Q_PROPERTY(QString _selected_user_uri READ selected_user_uri NOTIFY selected_user_uri_changed)
    Q_PROPERTY(QString _selected_eventdevice_uri READ selected_eventdevice_uri NOTIFY selected_eventdevice_uri_changed)
    Q_PROPERTY(bool dashboard_container_initialized READ dashboard_container_initialized NOTIFY dashboard_container_initialized_changed)
public:
    // Period of the home screen's profile re-read while the home tab is shown.
    static constexpr double FETCH_USER_DELAY = 5.0;

    AppMainFrame(ConnectionParams connection_params, QString user_data_dir, QString base_dir,
                 MainFrameServices services, QObject *parent = nullptr);
    ~AppMainFrame() override;

    const ConnectionParams &connection_params() const { return m_connection_params; }
    QString user_data_dir() const { return m_user_data_dir; }
    QString base_dir() const { return m_base_dir; }
    SystemSettings *settings() const { return m_services.settings; }
    TrackManager *track_manager() const { return m_services.track_manager; }
    PresetManager *preset_manager() const { return m_services.preset_manager; }
    TabListModel *tabs() const { return m_tabs; }
    int current_index() const { return m_current_index; }
    void set_current_index(int index);
    int screens_count() const { return m_screens_count; }
    QVariantList app_padding() const { return {0, 0, 0, 0}; }
    SignInState &sign_in() { return *m_sign_in; }
    QString user_uri() const { return m_user_uri; }
    bool signed_in() const { return m_sign_in->signed_in(); }
    // The published sign-in; nothing while nobody is signed in. Screens take it
    // from here and drop it when it changes.
    BrimlaConnection *brimla_connection() const { return m_connection; }
    // The facade of the current sign-in (set from the login check on, dropped at logout).
    std::shared_ptr<BrimlaAPI> brimla() const;
    BrimlaLivestream *livestream() const;
    std::optional<BrimlaAccount> account() const;
    QVariant account_value() const;
    std::optional<BrimlaToken> token() const;

    QString view_events_type() const { return m_view_events_type; }
    QString selected_venue_uri() const { return m_selected_venue_uri; }
    QString selected_event_uri() const { return m_selected_event_uri; }
    QString selected_user_uri() const { return m_selected_user_uri; }
    QString selected_eventdevice_uri() const { return m_selected_eventdevice_uri; }
    bool dashboard_container_initialized() const { return m_dashboard_initialized; }

    bool is_built(const QString &name) const { return m_built.contains(name); }
    const ScreenTable &screens() const { return m_services.screens; }
    // A screen's row for the QML side: "name", "component" (URL, empty while the screen
    // is not built yet), "selection", "selection_target", "without_selection".
    Q_INVOKABLE QVariantMap screen_entry(const QString &name) const;
    // The screen's component, empty while the screen is not built yet.
    Q_INVOKABLE QUrl screen_component(const QString &name) const;
    QString last_navigation_target() const { return m_last_target; }
    bool profile_reread_active() const;

    // True when the URI is the signed-in user's; false when nobody is signed in.
    Q_INVOKABLE bool is_own_account(const QString &user_uri) const;

    // Selection events of screens, lists and rows.
    Q_INVOKABLE void on_event_selected(const QString &event_uri);
    Q_INVOKABLE void on_eventdevice_selected(const QString &eventdevice_uri);
    // The dashboard's event-device choice names the owner of the device: a user.
    Q_INVOKABLE void on_dashboard_eventdevice_selected(const QString &user_uri);
    Q_INVOKABLE void on_user_selected(const QString &user_uri);
    Q_INVOKABLE void on_venue_selected(const QString &venue_uri);
    Q_INVOKABLE void on_view_events(const QString &list_type);
    Q_INVOKABLE void on_view_tracks();
    Q_INVOKABLE void on_logout();
    // The tab strip's tab-switch event (a tap on a tab label).
    Q_INVOKABLE void on_tab_switch(int index);
    // Closes a page tab whose content is gone (the event page of a deleted event): the tab
    // leaves the bar and its screen is freed; the home tab shows when it was the current one.
    // A later choice builds the page anew. Fixed tabs and the dashboard stay.
    Q_INVOKABLE void close_screen(const QString &name);

    // Results of the login dialog.
    Q_INVOKABLE void login_succeeded(const QString &token, const QString &token_type,
                                     const QString &created);
    Q_INVOKABLE void login_cancelled();
    // The wizard is done: the login check runs on the next frame.
    Q_INVOKABLE void on_setup_complete();
    // The wizard's sign-in: written to the key-store entries the login check reads, with no
    // check of its own (that follows the wizard).
    Q_INVOKABLE void store_sign_in(const QString &token, const QString &token_type, const QString &created);

signals:
    void current_index_changed();
    void screens_count_changed();
    void user_uri_changed();
    void signed_in_changed();
    void view_events_type_changed();
    void selected_venue_uri_changed();
    void selected_event_uri_changed();
    void selected_user_uri_changed();
    void selected_eventdevice_uri_changed();
    void dashboard_container_initialized_changed();
    // The facade or published connection changed (built, published or dropped).
    void connection_changed();
    void brimla_connection_changed();

    void toast(const QString &text);
    void login_dialog_requested();
    // A stored sign-in arrived after the dialog had opened: close it (not a cancel).
    void login_dialog_withdrawn();
    void setup_requested();
    // A screen was built for its tab (the QML side fills the tab).
    void screen_built(const QString &name);
    // A page tab was closed (the QML side takes its tab out and frees the screen).
    void screen_closed(const QString &name);
    // The screens' on_enter and on_exit.
    void screen_entered(const QString &name);
    void screen_exited(const QString &name);
    // Every FETCH_USER_DELAY while the home tab is shown.
    void read_user_profile();
    void dashboard_container_initialized_event();

private:
    void start();
    void start_stores();
    void show_screen(const QString &name);
    void enter_built_screens();
    void on_signed_in();
    void on_logged_out();
    void set_connection(BrimlaConnection *connection);

    ConnectionParams m_connection_params;
    QString m_user_data_dir;
    QString m_base_dir;
    MainFrameServices m_services;
    std::unique_ptr<TokenStore> m_token_store;
    std::unique_ptr<SignInState> m_sign_in;

    TabListModel *m_tabs;
    int m_current_index = 0;
    int m_screens_count = 3;
    QSet<QString> m_built;
    QString m_last_target;
    QString m_user_uri;
    QPointer<BrimlaConnection> m_connection;
    QString m_view_events_type;
    QString m_selected_venue_uri;
    QString m_selected_event_uri;
    QString m_selected_user_uri;
    QString m_selected_eventdevice_uri;
    bool m_dashboard_entered = false;
    bool m_dashboard_initialized = false;
    bool m_setup_enabled = false;
    bool m_setup_done = false;

    Clock *m_clock;
    ClockTrigger *m_profile_reread;
    ClockTrigger *m_start_check;
};

} // namespace brimla
