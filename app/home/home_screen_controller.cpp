/*
 * Reads the signed-in user's records in a chain of asynchronous requests and offers them to QML as
 * properties. The connection and the user's address start the profile read, whose answer brings
 * the friendships and venues addresses, while the account's answer brings the events address. The
 * setters of those addresses start the paged loads; the two previews also wait for a track
 * manager. Callbacks compare the session they captured with the current one, and the paged ones
 * their load's generation too, before they touch any state. The previews collect aside and publish
 * at the end, while followed users appear page by page.
 */
#include "app/home/home_screen_controller.h"

#include "core/connection/brimla_service.h"
#include "core/platform/file_util.h"
#include "core/util/checked_integer.h"
#include "core/util/log_redaction.h"
#include "core/util/logger.h"
#include "service_client/brimla_builders.h"
#include "service_client/brimla_request.h"
#include "uix/popup/toasts.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include <exception>

namespace brimla {

namespace {

// The home module's date format of the service's start times ("%Y-%m-%dT%H:%M:%SZ").
bool reads_as_service_time(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    // The whole text must match: "2024-05-01T18:30:00Z" is valid, the same time with fractional
    // seconds or without the Z is not.
    return QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).isValid();
}

// A user id as a whole number: a number (integral) or its decimal text.
std::optional<qint64> whole_id(const QVariant &value)
{
    // QML hands numbers over as int or double and the service's ids may be text, so ids are
    // compared only after this conversion. A type not listed, a missing value included, gives
    // nothing.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return checked_integer<qint64>(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // Whole-number reading comes first because it keeps each digit of a large id, which a
        // double cannot beyond 2^53. Text such as "42.0" fails here and is read as a double below.
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return id;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? checked_integer<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A BrimlaUser from QML: the record itself, or a map of its fields.
std::optional<BrimlaUser> user_of(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<BrimlaUser>())
        return value.value<BrimlaUser>();
    // A value that is no map converts to an empty one, so it is refused together with a map
    // without fields.
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return std::nullopt;
    BrimlaUser user;
    user.user_id = map.value(QStringLiteral("user_id"));
    user.uri = map.value(QStringLiteral("uri")).toString();
    user.username = map.value(QStringLiteral("username")).toString();
    user.avatar_url = map.value(QStringLiteral("avatar_url")).toString();
    user.friendship_uri = map.value(QStringLiteral("friendship_uri"));
    return user;
}

} // namespace

HomeScreenController::HomeScreenController(QObject *parent) : QObject(parent) {}

void HomeScreenController::set_brimla_connection(BrimlaConnection *connection)
{
    // Assigning the same connection again must not end the session, as that would drop answers
    // still on their way.
    if (m_connection == connection)
        return;
    m_connection = connection;
    // Counted before the signal, so that answers to the former connection's requests are already
    // stale when handlers run.
    ++m_session;
    emit brimla_connection_changed();
    // A null connection ends the session but leaves the records read so far in place;
    // clear_user_data is what drops them.
    if (!m_connection)
        return;
    // Neither the token nor the application's identifier ever reaches the log history.
    Logger::add_secret(m_connection->token().token);
    if (const BrimlaApplication *app = brimla_app())
        Logger::add_secret(app->app_id);
    read_user_profile();
    read_account();
    // At a first sign-in the addresses are still empty and these loads return at once, to be
    // started later by the address setters. When a connection is replaced, the addresses may be
    // known already; the setters then see no change and start nothing, so the lists have to be
    // reloaded from here.
    load_events_preview();
    load_tracks_preview();
    if (!m_friendships_uri.isEmpty())
        load_friendships();
}

void HomeScreenController::set_user_uri(const QString &uri)
{
    if (m_user_uri == uri)
        return;
    m_user_uri = uri;
    emit user_uri_changed();
    // The connection and the address may be set in either order: the read returns at once until
    // both are there.
    read_user_profile();
}

void HomeScreenController::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
    // Addresses may have arrived before the manager did, and the previews refused to start then,
    // so both are tried again now.
    load_events_preview();
    load_tracks_preview();
}

void HomeScreenController::set_max_preview_items(int count)
{
    if (m_max_preview_items == count)
        return;
    // No load starts here. The page handlers look at the count when they decide whether to read
    // on, so a new value takes effect in a load under way or in the next one.
    m_max_preview_items = count;
    emit max_preview_items_changed();
}

QVariant HomeScreenController::events_list() const
{
    // An invalid value means that no load has finished yet; an empty list means that one finished
    // and found nothing to show.
    if (!m_events)
        return QVariant();
    QVariantList list;
    for (const BrimlaEvent &event : *m_events)
        list.append(QVariant::fromValue(event));
    return list;
}

QVariant HomeScreenController::tracks_list() const
{
    if (!m_venues)
        return QVariant();
    QVariantList list;
    for (const BrimlaVenue &venue : *m_venues)
        list.append(QVariant::fromValue(venue));
    return list;
}

QVariantList HomeScreenController::friendship_list() const
{
    // There is no "not loaded yet" state here: the list is empty before the first page as well as
    // for a user who follows nobody.
    QVariantList list;
    for (const BrimlaUser &user : m_friends)
        list.append(QVariant::fromValue(user));
    return list;
}

// ---------------------------------------------------------------- profile and account

void HomeScreenController::read_user_profile()
{
    if (!m_connection || m_user_uri.isEmpty())
        return;
    const quint64 session = m_session;
    // Two profile reads can overlap within one session, for instance after a change of address;
    // only the newest one's answer is applied.
    const quint64 generation = ++m_profile_generation;
    UserGetArgs args;
    args.endpoint = m_user_uri;
    args.success_callback = guarded(this, [this, session, generation](const BrimlaUser &user) {
        if (!current(session) || generation != m_profile_generation)
            return;
        // The user is stored before the addresses, because their setters emit signals and start
        // loads, and handlers should find the new profile by then.
        set_user(user);
        set_friendships_uri(user.friendships_uri);
        set_venues_uri(user.venues_uri);
    });
    args.failure_callback = guarded(this, [this, session](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        if (!current(session))
            return;
        log_error("HomeScreen: User failure {} {}", kind, result);
        toast(QStringLiteral("Error updating user profile"));
    });
    make_user_get(m_connection->token(), std::move(args));
}

void HomeScreenController::read_account()
{
    if (!m_connection)
        return;
    const quint64 session = m_session;
    AccountGetArgs args;
    args.expand = true;
    args.success_callback = guarded(this, [this, session](const BrimlaAccount &account) {
        if (!current(session))
            return;
        m_account = account;
        emit account_changed();
        set_events_uri(account.events_uri);
    });
    args.failure_callback = guarded(this, [this, session](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        // Logged without a toast. The events address stays as it was, so this answer starts no
        // events load.
        if (current(session))
            log_error("HomeScreen: Account failure {} {}", kind, result);
    });
    make_account_get(m_connection->token(), std::move(args));
}

void HomeScreenController::set_user(const BrimlaUser &user)
{
    m_user = user;
    emit user_changed();
}

void HomeScreenController::set_friendships_uri(const QString &uri)
{
    // Reading the profile again usually brings the same address. Returning here keeps the list,
    // with the users added or removed locally, instead of clearing and reloading it.
    if (m_friendships_uri == uri)
        return;
    m_friendships_uri = uri;
    emit friendships_uri_changed();
    if (!m_friendships_uri.isEmpty())
        load_friendships();
}

void HomeScreenController::set_events_uri(const QString &uri)
{
    if (m_events_uri == uri)
        return;
    m_events_uri = uri;
    emit events_uri_changed();
    load_events_preview();
}

void HomeScreenController::set_venues_uri(const QString &uri)
{
    if (m_venues_uri == uri)
        return;
    m_venues_uri = uri;
    emit venues_uri_changed();
    load_tracks_preview();
}

QString HomeScreenController::next_page(const QString &next_uri, int pages_read, QSet<QString> &seen) const
{
    // The count includes the page just answered: the first handler passes 1, and the 200th passes
    // 200 and gets no further address. Each load puts its first address into the set, so a page
    // that points back to the start ends the chain as well.
    if (next_uri.isEmpty() || pages_read >= MAX_PAGES || seen.contains(next_uri))
        return QString();
    seen.insert(next_uri);
    return next_uri;
}

// ---------------------------------------------------------------- events preview

void HomeScreenController::load_events_preview()
{
    if (!m_connection || m_events_uri.isEmpty() || !m_track_manager)
        return;
    // The new generation makes answers of an earlier load stale. Both loads would append to the
    // same collecting list, so this must go together with clearing it. The published list stays
    // visible until the new one is complete.
    const quint64 generation = ++m_events_generation;
    m_events_loading.clear();
    m_events_seen = {m_events_uri};
    request_events_page(generation, m_events_uri, 0);
}

void HomeScreenController::request_events_page(quint64 generation, const QString &uri, int pages)
{
    const quint64 session = m_session;
    EventsGetArgs args;
    args.endpoint = uri;
    args.per_page = EVENTS_PER_PAGE;
    args.success_callback = guarded(this, [this, session, generation, pages](const BrimlaPagedResponse &page) {
        if (!current(session) || generation != m_events_generation)
            return;
        for (const BrimlaEvent &event : page.payload_as<BrimlaEvent>()) {
            if (reads_as_service_time(event.start_time))
                m_events_loading.append(event);
        }
        // The count decides when to stop and does not trim. With 5 wanted, a page leaving 3 events
        // leads to the next page; if that adds 4, reading stops and all 7 are published.
        const QString next = m_events_loading.size() < m_max_preview_items
                                 ? next_page(page.next_uri, pages + 1, m_events_seen) : QString();
        if (!next.isEmpty()) {
            // The generation is passed on unchanged, since the next page belongs to the same load.
            request_events_page(generation, next, pages + 1);
            return;
        }
        // Set even when nothing was collected, which turns the list from invalid to empty.
        m_events = m_events_loading;
        emit events_list_changed();
    });
    args.failure_callback = guarded(this, [this, session, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        // A failed page publishes nothing: what the load collected stays aside, and the list of
        // the last finished load remains.
        if (!current(session) || generation != m_events_generation)
            return;
        log_error("HomeScreen: Events failure {} {}", kind, result);
        toast(QStringLiteral("There was an error loading Events"));
    });
    make_events_get(m_connection->token(), std::move(args));
}

// ---------------------------------------------------------------- tracks preview

void HomeScreenController::load_tracks_preview()
{
    if (!m_connection || m_venues_uri.isEmpty() || !m_track_manager)
        return;
    const quint64 generation = ++m_venues_generation;
    m_venues_loading.clear();
    m_venues_seen = {m_venues_uri};
    request_venues_page(generation, m_venues_uri, 0);
}

void HomeScreenController::request_venues_page(quint64 generation, const QString &uri, int pages)
{
    const quint64 session = m_session;
    VenuesGetArgs args;
    args.endpoint = uri;
    args.expand = false;
    args.success_callback = guarded(this, [this, session, generation, pages](const BrimlaPagedResponse &page) {
        if (!current(session) || generation != m_venues_generation)
            return;
        // The page is walked to its end even when enough venues are kept, so the manager is asked
        // about each of its venues. It is held by a guarded pointer and may be gone by now; the
        // venues are then left out.
        for (const BrimlaVenue &venue : page.payload_as<BrimlaVenue>()) {
            // Asking may start the download of a track the store lacks; only stored ones count.
            if (m_track_manager && m_track_manager->get_track_by_venue_uri(venue.uri))
                m_venues_loading.append(venue);
        }
        // Venues without a stored track don't count, so a store holding few of them can lead this
        // load through many pages.
        const QString next = m_venues_loading.size() < m_max_preview_items
                                 ? next_page(page.next_uri, pages + 1, m_venues_seen) : QString();
        if (!next.isEmpty()) {
            request_venues_page(generation, next, pages + 1);
            return;
        }
        m_venues = m_venues_loading;
        emit tracks_list_changed();
    });
    args.failure_callback = guarded(this, [this, session, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        if (!current(session) || generation != m_venues_generation)
            return;
        log_error("HomeScreen: Venues failure {} {}", kind, result);
        toast(QStringLiteral("There was an error loading Tracks"));
    });
    make_venues_get(m_connection->token(), std::move(args));
}

// ---------------------------------------------------------------- followed users

void HomeScreenController::load_friendships()
{
    if (!m_connection || m_friendships_uri.isEmpty())
        return;
    const quint64 generation = ++m_friends_generation;
    // Unlike the previews, the old list goes at once, so until the pages arrive
    // check_user_is_friend finds nobody.
    if (!m_friends.isEmpty()) {
        m_friends.clear();
        emit friendship_list_changed();
    }
    m_friends_seen = {m_friendships_uri};
    request_friendships_page(generation, m_friendships_uri, 0);
}

void HomeScreenController::request_friendships_page(quint64 generation, const QString &uri, int pages)
{
    const quint64 session = m_session;
    FriendshipsGetArgs args;
    args.endpoint = uri;
    args.success_callback = guarded(this, [this, session, generation, pages](const BrimlaPagedResponse &page) {
        if (!current(session) || generation != m_friends_generation)
            return;
        const QList<BrimlaUser> users = page.payload_as<BrimlaUser>();
        if (!users.isEmpty()) {
            m_friends.append(users);
            emit friendship_list_changed();
        }
        // No item count ends this load, because the friend check needs the complete list; it runs
        // until next_page gives no address.
        const QString next = next_page(page.next_uri, pages + 1, m_friends_seen);
        if (!next.isEmpty())
            request_friendships_page(generation, next, pages + 1);
    });
    args.failure_callback = guarded(this, [this, session, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        // Pages that arrived before the failure stay in the list.
        if (current(session) && generation == m_friends_generation)
            log_error("HomeScreen: Friendships failure {} {}", kind, result);
    });
    make_friendships_get(m_connection->token(), std::move(args));
}

QVariant HomeScreenController::check_user_is_friend(const QVariant &user_id) const
{
    const std::optional<qint64> id = whole_id(user_id);
    if (!id)
        return QVariant();
    for (const BrimlaUser &user : m_friends) {
        // An entry without a friendship URI gives the same answer as a user who is not in the
        // list.
        if (whole_id(user.user_id) == id)
            return user.friendship_uri.isValid() && !user.friendship_uri.isNull() ? user.friendship_uri : QVariant();
    }
    return QVariant();
}

bool HomeScreenController::add_user_to_friendship_list(const QVariant &value)
{
    const std::optional<BrimlaUser> user = user_of(value);
    if (!user)
        return false;
    const std::optional<qint64> id = whole_id(user->user_id);
    for (const BrimlaUser &entry : std::as_const(m_friends)) {
        // The test of id matters: two unreadable ids are both empty optionals and would compare
        // equal.
        if (id && whole_id(entry.user_id) == id) {
            log_warning("HomeScreen: Friend already present for {}", user->uri);
            return false;
        }
    }
    m_friends.prepend(*user);
    emit friendship_list_changed();
    // Sent only for these local edits, while friendship_list_changed also follows page loads and
    // logout.
    emit friendships_edited();
    return true;
}

bool HomeScreenController::remove_user_from_friendship_list(const QVariant &value)
{
    const std::optional<BrimlaUser> user = user_of(value);
    if (!user)
        return false;
    const std::optional<qint64> id = whole_id(user->user_id);
    // Without a readable id the loop does not run, and the call ends in the warning below.
    for (qsizetype i = 0; id && i < m_friends.size(); ++i) {
        if (whole_id(m_friends[i].user_id) == id) {
            m_friends.removeAt(i);
            emit friendship_list_changed();
            emit friendships_edited();
            return true;
        }
    }
    log_warning("HomeScreen: could not remove friendship, not in friendship list: {}", user->uri);
    return false;
}

// ---------------------------------------------------------------- logout

void HomeScreenController::clear_user_data()
{
    // The counters and the connection come before the first signal, so a handler that asks for a
    // load finds no connection and starts none. Emptying the addresses matters for the next
    // sign-in: even the same user's addresses then count as changed and start the loads. The track
    // manager and the preview count are not the user's and stay.
    ++m_session;
    ++m_profile_generation;
    ++m_events_generation;
    ++m_venues_generation;
    ++m_friends_generation;
    m_connection = nullptr;
    emit brimla_connection_changed();
    m_user_uri.clear();
    emit user_uri_changed();
    m_user.reset();
    emit user_changed();
    m_friendships_uri.clear();
    emit friendships_uri_changed();
    m_account.reset();
    emit account_changed();
    m_events_uri.clear();
    emit events_uri_changed();
    m_venues_uri.clear();
    emit venues_uri_changed();
    m_events.reset();
    m_events_loading.clear();
    emit events_list_changed();
    m_venues.reset();
    m_venues_loading.clear();
    emit tracks_list_changed();
    m_friends.clear();
    emit friendship_list_changed();
}

// ---------------------------------------------------------------- the application log

QString HomeScreenController::app_log_text()
{
    QString text;
    for (const QString &line : Logger::history()) {
        text += LogRedaction::redact(line);
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString HomeScreenController::copy_app_log()
{
    try {
        // The application type is tested first, since a clipboard exists only in a GUI
        // application. The exception takes a missing clipboard down the same path as other errors.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !QGuiApplication::clipboard())
            throw std::runtime_error("no clipboard");
        // The token is asked for anew and registered before the text is built, which covers one
        // that differs from the token registered at sign-in.
        if (m_connection)
            Logger::add_secret(m_connection->token().token);
        paste_clipboard(app_log_text());
        return QString();
    } catch (const std::exception &e) {
        const QString error = QString::fromUtf8(e.what());
        log_error("ApplicationLogView: Error copying app log to clipboard: {}", error);
        // The empty text means success, so an error without a text of its own needs a substitute.
        return error.isEmpty() ? QStringLiteral("unknown error") : error;
    }
}

} // namespace brimla
