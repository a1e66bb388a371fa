/*
 * Keeps the tab strip, the navigation between screens and the published sign-in in step. A
 * selection handler stores its value, signals it and calls show_screen(), which adds a missing
 * page tab, announces the new screen and moves the current tab through set_current_index().
 * Sign-in results arrive as signals of SignInState, and on_signed_in() and on_logged_out() turn
 * them into a new or an empty connection record. The tab model, m_built and m_current_index
 * describe one state: code that adds or removes a tab has to update all three.
 */
#include "app/main_frame/app_main_frame.h"

#include "core/platform/platform.h"
#include "core/util/fonts_manager.h"
#include "core/util/logger.h"


namespace brimla {

namespace {
// These must match the names in the screen table. show_screen() returns without a word when the
// table lacks the name, so a mismatch shows up only as a selection that does nothing.
const QString HOME = QStringLiteral("HOME");
const QString EVENTS = QStringLiteral("EVENTS");
const QString TRACKS = QStringLiteral("TRACKS");
const QString EVENT = QStringLiteral("EVENT");
const QString USER = QStringLiteral("USER");
const QString DASHBOARD = QStringLiteral("DASHBOARD");

} // namespace

// Members are initialised in the order the class declares them: m_services comes before m_clock,
// which reads it, and m_clock before the two triggers that take it. Moving those declarations
// would hand the triggers an unset clock.
AppMainFrame::AppMainFrame(ConnectionParams connection_params, QString user_data_dir,
                           QString base_dir, MainFrameServices services, QObject *parent)
    : QObject(parent),
      m_connection_params(std::move(connection_params)),
      m_user_data_dir(std::move(user_data_dir)),
      m_base_dir(std::move(base_dir)),
      m_services(std::move(services)),
      m_tabs(new TabListModel(this)),
      m_clock(m_services.clock ? m_services.clock : Clock::default_clock()),
      m_profile_reread(new ClockTrigger(FETCH_USER_DELAY, true, this, m_clock)),
      m_start_check(new ClockTrigger(0.0, false, this, m_clock))
{
    // fixed_tabs() takes its names from the same table, so find() has a row for each of them.
    for (const QString &name : m_services.screens.fixed_tabs()) {
        const ScreenEntry *entry = m_services.screens.find(name);
        m_tabs->append({entry->name, entry->title, entry->icon});
    }
    // Home alone counts as built from the start. The other fixed tabs have a label already, but
    // their screens are announced by show_screen() when first needed.
    m_built.insert(HOME);

    if (m_services.settings)
        FontsManager::set_data_dir(m_services.settings->get_default_data_dir());
    const double dp = dp_density();
    log_info("AppMainFrame: startup. dp={}, sp={}", dp, dp);

    // Both key_store and backend are dereferenced here, so the services must carry them, unlike
    // the optional clock and settings. The store is made first because SignInState takes a
    // reference to it; declared later in the class, m_sign_in is also destroyed first.
    m_token_store = std::make_unique<TokenStore>(*m_services.key_store, m_services.app_key);
    m_sign_in = std::make_unique<SignInState>(*m_token_store, *m_services.backend,
                                              m_connection_params.websocket_uri, m_clock, this);
    connect(m_sign_in.get(), &SignInState::notice, this, &AppMainFrame::toast);
    connect(m_sign_in.get(), &SignInState::login_dialog_requested, this,
            &AppMainFrame::login_dialog_requested);
    connect(m_sign_in.get(), &SignInState::login_dialog_withdrawn, this,
            &AppMainFrame::login_dialog_withdrawn);
    connect(m_sign_in.get(), &SignInState::session_changed, this, &AppMainFrame::connection_changed);
    connect(m_sign_in.get(), &SignInState::signed_in_changed, this, &AppMainFrame::on_signed_in);
    connect(m_sign_in.get(), &SignInState::logged_out, this, &AppMainFrame::on_logged_out);

    connect(m_profile_reread, &ClockTrigger::triggered, this, &AppMainFrame::read_user_profile);
    // Read once, when the frame is built.
    m_setup_enabled = m_services.setup_enabled ? m_services.setup_enabled() : false;
    // On the next frame: the stores first, then the wizard or the login check.
    m_clock->schedule(0.0, this, [this] { start_stores(); });
    connect(m_start_check, &ClockTrigger::triggered, this, &AppMainFrame::start);
    m_start_check->start();
}

AppMainFrame::~AppMainFrame() = default;

// Either starter may be absent. A failure goes to the log and no further: start() does not look at
// the outcome, so the login check goes ahead regardless.
void AppMainFrame::start_stores()
{
    if (m_services.init_tracks)
        m_services.init_tracks([] { log_info("AppMainFrame: TrackManger initialized"); },
                               [](const QString &error) {
                                   log_error("AppMainFrame: Error initializing tracks: {}", error);
                               });
    if (m_services.init_presets)
        m_services.init_presets([] { log_info("AppMainFrame: Current presets loaded"); },
                                [](const QString &error) {
                                    log_error("AppMainFrame: Error initializing presets: {}", error);
                                });
}

// With the wizard this runs twice. The first pass requests the setup and returns;
// on_setup_complete() sets m_setup_done and starts the trigger again, and the second pass reaches
// the login check.
void AppMainFrame::start()
{
    if (m_setup_enabled && m_services.setup_available && !m_setup_done) {
        m_sign_in->show_wizard();
        emit setup_requested();
        return;
    }
    m_sign_in->login_check();
}

void AppMainFrame::on_setup_complete()
{
    m_setup_done = true;
    m_start_check->start();
}

void AppMainFrame::store_sign_in(const QString &token, const QString &token_type, const QString &created)
{
    // The result comes through the callback and the caller does not learn of it; a failed save
    // leaves a warning in the log.
    m_token_store->save(token, token_type, created, [](bool ok) {
        if (!ok)
            log_warning("AppMainFrame: The sign-in could not be stored in the key store");
    });
}

void AppMainFrame::login_succeeded(const QString &token, const QString &token_type,
                                   const QString &created)
{
    m_sign_in->login_succeeded(token, token_type, created);
}

void AppMainFrame::login_cancelled()
{
    m_sign_in->login_cancelled();
}

std::shared_ptr<BrimlaAPI> AppMainFrame::brimla() const
{
    return m_sign_in->session() ? m_sign_in->session()->facade() : nullptr;
}

BrimlaLivestream *AppMainFrame::livestream() const
{
    return m_sign_in->livestream() ? m_sign_in->livestream()->livestream() : nullptr;
}

// Needs a completed sign-in as well as a session, whereas brimla() asks for the session alone. A
// facade can therefore exist while the account is still empty.
std::optional<BrimlaAccount> AppMainFrame::account() const
{
    if (!m_sign_in->signed_in() || !m_sign_in->session())
        return std::nullopt;
    return m_sign_in->session()->account();
}

// Without an account the QVariant is invalid, which QML sees as undefined.
QVariant AppMainFrame::account_value() const
{
    const auto a = account();
    return a ? QVariant::fromValue(*a) : QVariant();
}

std::optional<BrimlaToken> AppMainFrame::token() const
{
    if (!m_sign_in->token())
        return std::nullopt;
    BrimlaToken t;
    t.token = m_sign_in->token()->token;
    t.token_type = m_sign_in->token()->token_type;
    t.created = m_sign_in->token()->created;
    return t;
}

// The frame owns the record. Setting the current one again, or null over null, emits nothing.
// deleteLater() puts the deletion off to the event loop, so handlers of brimla_connection_changed
// run while the old object still exists and already read the new pointer.
void AppMainFrame::set_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    // The old record goes away: screens that held it see it vanish.
    if (m_connection)
        m_connection->deleteLater();
    m_connection = connection;
    emit brimla_connection_changed();
}

// Expects a session to be present, since its account is read without a check. The URI and the
// connection are both in place before the first of the three closing signals, so a handler of any
// of them sees the complete sign-in.
void AppMainFrame::on_signed_in()
{
    m_user_uri = m_sign_in->user_uri();
    const auto session_token = token();
    set_connection(new BrimlaConnection(session_token.value_or(BrimlaToken{}), brimla(),
                                        m_sign_in->session()->account(), livestream(), this));
    emit user_uri_changed();
    emit signed_in_changed();
    emit connection_changed();
}

// Only asks for the logout. The URI and the connection are cleared in on_logged_out(), once
// SignInState reports it.
void AppMainFrame::on_logout()
{
    m_profile_reread->cancel();
    m_sign_in->logout();
}

void AppMainFrame::on_logged_out()
{
    m_profile_reread->cancel();
    m_user_uri.clear();
    set_connection(nullptr);
    emit user_uri_changed();
    emit signed_in_changed();
    emit connection_changed();
}

bool AppMainFrame::is_own_account(const QString &user_uri) const
{
    return m_connection && !user_uri.isEmpty() && user_uri == m_connection->account().user_uri;
}

QVariantMap AppMainFrame::screen_entry(const QString &name) const
{
    const ScreenEntry *entry = m_services.screens.find(name);
    if (!entry)
        return {};
    return {{QStringLiteral("name"), entry->name},
            {QStringLiteral("component"), entry->component},
            {QStringLiteral("selection"), entry->selection},
            {QStringLiteral("selection_target"), entry->selection_target},
            {QStringLiteral("without_selection"), entry->without_selection}};
}

QUrl AppMainFrame::screen_component(const QString &name) const
{
    const ScreenEntry *entry = m_services.screens.find(name);
    return entry ? entry->component : QUrl();
}

bool AppMainFrame::profile_reread_active() const
{
    return m_profile_reread->is_pending();
}

// ---------------------------------------------------------------- navigation

void AppMainFrame::on_event_selected(const QString &event_uri)
{
    // The value is stored and signalled before show_screen(), so a screen built by that call can
    // read its selection at once. The other selection handlers keep the same order.
    m_selected_event_uri = event_uri;
    emit selected_event_uri_changed();
    show_screen(EVENT);
}

void AppMainFrame::on_eventdevice_selected(const QString &eventdevice_uri)
{
    m_selected_eventdevice_uri = eventdevice_uri;
    emit selected_eventdevice_uri_changed();
    show_screen(DASHBOARD);
}

void AppMainFrame::on_dashboard_eventdevice_selected(const QString &user_uri)
{
    on_user_selected(user_uri);
}

void AppMainFrame::on_user_selected(const QString &user_uri)
{
    // The user's own profile is the home tab. This path leaves the selected user and m_last_target
    // as they were and emits no screen_exited.
    if (is_own_account(user_uri)) {
        set_current_index(m_tabs->index_of(HOME));
        return;
    }
    m_selected_user_uri = user_uri;
    emit selected_user_uri_changed();
    show_screen(USER);
}

void AppMainFrame::on_venue_selected(const QString &venue_uri)
{
    m_selected_venue_uri = venue_uri;
    emit selected_venue_uri_changed();
    show_screen(TRACKS);
}

void AppMainFrame::on_view_events(const QString &list_type)
{
    if (m_view_events_type != list_type) {
        m_view_events_type = list_type;
        emit view_events_type_changed();
    }
    show_screen(EVENTS);
}

void AppMainFrame::on_view_tracks()
{
    show_screen(TRACKS);
}

void AppMainFrame::on_tab_switch(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    set_current_index(index);
}

void AppMainFrame::close_screen(const QString &name)
{
    const ScreenEntry *entry = m_services.screens.find(name);
    if (!entry || !entry->page_tab || name == DASHBOARD || !is_built(name))
        return;
    // Home is made current before the row goes, so the index does not point at a removed tab. The
    // closing screen still counts as built here and hears of this tab change.
    if (m_tabs->index_of(name) == m_current_index)
        set_current_index(m_tabs->index_of(HOME));
    const int row = m_tabs->index_of(name);
    m_tabs->remove_at(row);
    // For example, with HOME, EVENTS, TRACKS, EVENT, USER and USER current at 4, closing EVENT
    // removes row 3 and USER becomes row 3.
    if (row < m_current_index) {
        // The current tab moved one place to the left; it is still the current one.
        --m_current_index;
        emit current_index_changed();
    }
    // Once the name is out of m_built, the next show_screen() inserts the tab and announces the
    // screen again.
    m_built.remove(name);
    --m_screens_count;
    emit screens_count_changed();
    // Otherwise the next navigation would emit screen_exited for a screen that has been freed.
    if (m_last_target == name)
        m_last_target.clear();
    log_info("AppMainFrame: closed the {} tab", name);
    emit screen_closed(name);
}

// An index out of range or equal to the current one changes nothing, signals included. The new
// index is stored before anything is emitted, so handlers read the new position.
void AppMainFrame::set_current_index(int index)
{
    if (index < 0 || index >= m_tabs->count() || index == m_current_index)
        return;
    m_current_index = index;
    emit current_index_changed();
    enter_built_screens();

    const TabListModel::Tab &tab = m_tabs->at(index);
    // The home tab is recognised by its icon, not its name; changing that icon in the screen table
    // would stop the profile re-read.
    if (tab.icon == QLatin1String("account")) {
        m_profile_reread->arm(); // starting it again while it runs changes nothing
    } else {
        m_profile_reread->cancel();
    }
    // A tapped fixed tab may not have its screen yet. The index already points at it, so
    // show_screen() announces the screen and does not call back into set_current_index().
    if ((tab.name == EVENTS || tab.name == TRACKS) && !is_built(tab.name))
        show_screen(tab.name);
}

void AppMainFrame::enter_built_screens()
{
    // Every screen the frame built hears of each tab change; the home screen does not.
    const QStringList order = m_tabs->names();
    // The loop walks a copy of the names, so a handler that adds or closes tabs does not disturb
    // it; is_built() is asked afresh for each name.
    for (const QString &name : order)
        if (name != HOME && is_built(name)) {
            emit screen_entered(name);
            // Happens once in the frame's life. The first flag is set when the call is scheduled,
            // so further tab changes before it runs do not schedule another.
            if (name == DASHBOARD && !m_dashboard_entered) {
                m_dashboard_entered = true;
                m_clock->schedule(0.0, this, [this] {
                    m_dashboard_initialized = true;
                    emit dashboard_container_initialized_changed();
                    emit dashboard_container_initialized_event();
                });
            }
        }
}

void AppMainFrame::show_screen(const QString &name)
{
    const ScreenEntry *entry = m_services.screens.find(name);
    if (!entry)
        return;
    if (!is_built(name)) {
        if (entry->page_tab) {
            // Page tabs keep the table's order whatever the order they are made in.
            const int row = m_tabs->insert_from_right({entry->name, entry->title, entry->icon},
                                                      m_services.screens.page_insert_index(name, m_built));
            // For example, with HOME, EVENTS, TRACKS, USER and USER current at 3, a first EVENT
            // goes in at row 3 and USER moves to 4.
            if (row <= m_current_index) {
                // The current tab moved one place to the right; it is still the current one.
                ++m_current_index;
                emit current_index_changed();
            }
            ++m_screens_count;
            emit screens_count_changed();
        }
        // Marked before the signal and before the index moves: set_current_index() would otherwise
        // take an EVENTS or TRACKS screen for missing and announce it twice.
        m_built.insert(name);
        emit screen_built(name);
    }
    // Looked up only now, because the insertion above may have added or shifted rows.
    const int index = m_tabs->index_of(name);
    if (index == m_current_index) {
        // Already shown: nothing moves, but the tab-switch follow-ups hold.
        if (m_tabs->at(index).icon != QLatin1String("account"))
            m_profile_reread->cancel();
    } else {
        set_current_index(index);
    }
    // The previous target hears of its exit after the new tab has become current. There is none on
    // the first navigation or after that target was closed.
    if (!m_last_target.isEmpty())
        emit screen_exited(m_last_target);
    m_last_target = name;
}

} // namespace brimla
