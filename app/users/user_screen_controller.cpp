/*
 * Reads a user's profile and sends follow and unfollow requests for the user shown. Setting an
 * address only marks the held record as out of date; read_profile() must be called to fetch the
 * new one, and both actions are refused until its answer arrives. An action works on a copy of the
 * record taken when it was asked, so its outcome is reported for the right user even if another is
 * shown by then. Only profile answers are checked against the generation.
 */
#include "app/users/user_screen_controller.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "views/signin/service_messages.h"

#include <exception>

namespace brimla {

namespace {

QString text_of(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

UserScreenController::UserScreenController(QObject *parent) : QObject(parent) {}

void UserScreenController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
}

void UserScreenController::set_user_uri(const QString &uri)
{
    if (m_user_uri == uri)
        return;
    m_user_uri = uri;
    // The old record stays in place but stops being current: with the counter going from 3 to 4
    // and the record read at 3, user_current() is false until an answer stores 4. Raising it
    // before the signals lets their handlers see that.
    ++m_generation; // an answer for the former address is dropped
    emit user_uri_changed();
    emit user_current_changed();
}

QString UserScreenController::record_friendship_uri() const
{
    return m_user ? text_of(m_user->friendship_uri) : QString();
}

QString UserScreenController::user_id_text(const QVariant &user)
{
    // A value that holds no user record gives the same empty text as a record without an id.
    if (!user.canConvert<BrimlaUser>() || user.isNull())
        return QString();
    return text_of(user.value<BrimlaUser>().user_id);
}

bool UserScreenController::read_profile()
{
    if (m_user_uri.isEmpty() || !m_connection)
        return false;
    const quint64 generation = m_generation;
    UserGetArgs args;
    args.endpoint = m_user_uri;
    args.success_callback = guarded(this, [this, generation](const BrimlaUser &user) {
        if (generation != m_generation)
            return;
        // The record and its generation are both stored before any signal, so a handler that calls
        // follow() at once finds the user current.
        m_user = user;
        m_user_generation = generation;
        emit user_changed();
        emit record_friendship_uri_changed();
        emit user_current_changed();
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("UserScreen: User failure {} {}", kind, result);
    });
    try {
        make_user_get(m_connection->token(), std::move(args));
    } catch (const std::exception &refused) {
        log_error("UserScreen: User failure {} {}", QStringLiteral("error"), QString::fromUtf8(refused.what()));
        // False also covers a request refused by an exception; the record shown so far is kept.
        return false;
    }
    return true;
}

bool UserScreenController::follow()
{
    if (m_busy || !user_current() || !m_connection)
        return false;
    // Copied because the shown record may be replaced before the answer comes.
    const BrimlaUser target = *m_user;
    FriendshipCreateArgs args;
    args.friend_id = target.user_id;
    // The redirect is the success answer here: its location is the address of the new friendship,
    // which unfollow() later needs.
    args.redirect_callback = guarded(this, [this, target](const BrimlaRedirect &redirect) {
        // Busy ends first and the shown record is updated before the signal, so a handler of
        // followed() finds the new address and may start another action.
        set_busy(false);
        BrimlaUser record = target;
        record.friendship_uri = redirect.location;
        update_shown(record);
        emit followed(QVariant::fromValue(record), redirect.location);
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        set_busy(false);
        log_error("UserScreen: Friendship failure {} {}", kind, result);
        emit friendship_failed(true, failure_text(result));
    });
    try {
        make_friendship_create(m_connection->token(), std::move(args));
    } catch (const std::exception &refused) {
        log_error("UserScreen: Friendship failure {} {}", QStringLiteral("error"), QString::fromUtf8(refused.what()));
        emit friendship_failed(true, QString::fromUtf8(refused.what()));
        return false;
    }
    // Set only after the call returned without throwing; a refused request thus never leaves the
    // controller busy.
    set_busy(true);
    return true;
}

bool UserScreenController::unfollow(const QString &friendship_uri)
{
    // The address comes from the caller and is not compared with the shown record's own.
    if (m_busy || !user_current() || !m_connection || friendship_uri.isEmpty())
        return false;
    const BrimlaUser target = *m_user;
    FriendshipDeleteArgs args;
    args.friendship_uri = friendship_uri;
    args.success_callback = guarded(this, [this, target](const QString &) {
        set_busy(false);
        BrimlaUser record = target;
        // An empty value makes record_friendship_uri() return "", which stands for not following.
        record.friendship_uri = QVariant();
        update_shown(record);
        emit unfollowed(QVariant::fromValue(record));
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        set_busy(false);
        log_error("UserScreen: Friendship failure {} {}", kind, result);
        // The first argument tells the two actions apart, as both report failures through this
        // signal.
        emit friendship_failed(false, failure_text(result));
    });
    try {
        make_friendship_delete(m_connection->token(), std::move(args));
    } catch (const std::exception &refused) {
        log_error("UserScreen: Friendship failure {} {}", QStringLiteral("error"), QString::fromUtf8(refused.what()));
        emit friendship_failed(false, QString::fromUtf8(refused.what()));
        return false;
    }
    set_busy(true);
    return true;
}

void UserScreenController::update_shown(const BrimlaUser &user)
{
    // Only the friendship changes: the record is not announced as a new user (which would
    // reload the pages), its friendship address is.
    if (!m_user || m_user->uri != user.uri)
        return;
    // Just this field is copied, since a profile read during the request may have brought newer
    // values for the others.
    m_user->friendship_uri = user.friendship_uri;
    emit record_friendship_uri_changed();
}

void UserScreenController::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

} // namespace brimla
