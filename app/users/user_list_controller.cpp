/*
 * Collects the users of a friendships address page by page and offers them both as records and as
 * ready-made row maps. A changed address or connection goes through reload(), which empties the
 * list and asks for the first page; load_more() then follows the next address each answer leaves
 * behind. A generation number ties an answer to the reload it belongs to, and m_reading keeps
 * load_more() from asking while a page is under way.
 */
#include "app/users/user_list_controller.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"

#include <exception>

namespace brimla {

UserListController::UserListController(QObject *parent) : PagedListState(parent) {}

void UserListController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    reload();
}

void UserListController::set_friendships_uri(const QVariant &uri)
{
    // Null, invalid and empty all become the empty string, so changing from one to another counts
    // as no change and does not reload.
    const QString value = uri.isNull() || !uri.isValid() ? QString() : uri.toString();
    if (m_friendships_uri == value)
        return;
    m_friendships_uri = value;
    emit friendships_uri_changed();
    reload();
}

QVariantList UserListController::friendships_list() const
{
    QVariantList out;
    out.reserve(m_users.size());
    for (const BrimlaUser &user : m_users)
        out.append(QVariant::fromValue(user));
    return out;
}

QVariantList UserListController::rows() const
{
    QVariantList out;
    out.reserve(m_users.size());
    for (const BrimlaUser &user : m_users)
        out.append(QVariantMap{{QStringLiteral("avatar_url"), user.avatar_url},
                               {QStringLiteral("user_name"), user.username},
                               {QStringLiteral("user_uri"), user.uri}});
    return out;
}

void UserListController::reload()
{
    ++m_generation;
    // An answer made stale by the new generation returns before it clears this flag, so it has to
    // be cleared here or load_more() could stay blocked.
    m_reading = false;
    // Turned on even if request_page() then sends nothing, which keeps the list in its loading
    // state while an input is missing.
    set_loading(true);
    if (!m_users.isEmpty()) {
        m_users.clear();
        emit friendships_list_changed();
    }
    set_next_page_uri(QString());
    request_page(m_friendships_uri);
}

void UserListController::load_more()
{
    if (m_next_page_uri.isEmpty() || m_reading)
        return;
    request_page(m_next_page_uri);
}

void UserListController::request_page(const QString &uri)
{
    // Without both inputs nothing is asked; the spinner turns until they arrive.
    if (!m_connection || uri.isEmpty())
        return;
    const quint64 generation = m_generation;
    // Already on after reload(), but needed when load_more() asks for a further page.
    set_loading(true);
    FriendshipsGetArgs args;
    args.endpoint = uri;
    args.per_page = PAGE_SIZE;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return; // a page of an earlier list
        m_reading = false;
        QList<BrimlaUser> users;
        try {
            users = page.users();
        } catch (const BrimlaRecordError &) {
        }
        // Unreadable records count as an empty page, and an empty page ends the list even when it
        // names a next address.
        set_next_page_uri(users.isEmpty() ? QString() : page.next_uri);
        m_users.append(users);
        emit friendships_list_changed();
        set_loading(false);
        emit loaded();
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result,
                                                             const BrimlaRequestData &) {
        if (generation != m_generation)
            return;
        m_reading = false;
        log_error("UserListView: friendships failure {} {}", kind, result);
        // The error is set before loading ends, and the next address is kept, so load_more() can
        // ask for the failed page again.
        set_loading_error(true);
        set_loading(false);
        emit loaded();
    });
    // The request can also be refused by an exception before it is sent. That is shown like a
    // failure, but loaded() is not emitted, as no answer came.
    try {
        make_friendships_get(m_connection->token(), std::move(args));
    } catch (const std::exception &refused) {
        log_error("UserListView: friendships failure {} {}", QStringLiteral("error"), QString::fromUtf8(refused.what()));
        set_loading_error(true);
        set_loading(false);
        return;
    }
    // Reached only when the call did not throw, so a refused request leaves load_more() free to
    // try again.
    m_reading = true;
}

void UserListController::set_next_page_uri(const QString &uri)
{
    if (m_next_page_uri == uri)
        return;
    m_next_page_uri = uri;
    emit next_page_uri_changed();
}

} // namespace brimla
