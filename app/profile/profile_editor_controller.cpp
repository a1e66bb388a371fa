/*
 * Validates link fields and saves an edited profile, and separately reads a user's record for
 * display. Both controllers send their request with the connection's token and learn the outcome
 * in callbacks. Saving uses a flag so that one update runs at a time, while reading lets requests
 * overlap and uses a generation number to keep only the newest answer. Neither sends anything
 * without a connection and a user address.
 */
#include "app/profile/profile_editor_controller.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "views/signin/service_messages.h"

namespace brimla {

namespace {

// Non-spacing marks count as word characters, so an accent stored as a separate combining
// character doesn't break a word in two.
bool is_word_char(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.category() == QChar::Mark_NonSpacing;
}

// The end of the run of word characters from `from` (`from` itself when there is none).
qsizetype word_end(const QString &text, qsizetype from)
{
    while (from < text.size() && is_word_char(text.at(from)))
        ++from;
    return from;
}

// A word, a dot and a word starting at `from`.
bool dotted_words_at(const QString &text, qsizetype from)
{
    // For "a.b" from 0 the first word ends at 1, where the dot is, and the second runs from 2 to
    // 3, so the result is true. "a." fails because nothing follows the dot, and ".b" because
    // nothing precedes it.
    const qsizetype first = word_end(text, from);
    if (first == from || first >= text.size() || text.at(first) != QLatin1Char('.'))
        return false;
    return word_end(text, first + 1) > first + 1;
}

} // namespace

ProfileEditorController::ProfileEditorController(QObject *parent) : QObject(parent) {}

void ProfileEditorController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
}

bool ProfileEditorController::is_link(const QString &text)
{
    if (text.size() > MAX_LINK_LENGTH)
        return false;
    // A scheme is a word followed by "://"; without one the words start the text.
    const qsizetype scheme = word_end(text, 0);
    if (scheme > 0 && text.mid(scheme, 3) == QLatin1String("://") && dotted_words_at(text, scheme + 3))
        return true;
    return dotted_words_at(text, 0);
}

QString ProfileEditorController::link_error(const QString &text, bool only_field)
{
    if (text == QLatin1String("http://"))
        return QStringLiteral("Invalid url");
    if (text.isEmpty() && only_field)
        return {};
    return is_link(text) ? QString() : QStringLiteral("Invalid url");
}

void ProfileEditorController::save(const QString &user_uri, const QString &username, const QString &name,
                                   const QString &avatar_name, const QString &avatar_data,
                                   const QString &profile_image_name, const QString &profile_image_data,
                                   const QString &description, const QString &permalink, const QStringList &links)
{
    // A second save while one is under way is dropped without a signal, so callers get one outcome
    // for the save that was sent.
    if (!m_connection || user_uri.isEmpty() || m_saving)
        return;
    UserUpdateArgs args;
    args.user_uri = user_uri;
    args.username = username;
    args.name = name;
    if (!avatar_name.isEmpty() && !avatar_data.isEmpty()) {
        args.avatar_name = avatar_name;
        args.avatar_data = avatar_data;
    }
    if (!profile_image_name.isEmpty() && !profile_image_data.isEmpty()) {
        args.profile_image_name = profile_image_name;
        args.profile_image_data = profile_image_data;
    }
    args.description = description;
    args.permalink = permalink;
    args.links = links.isEmpty() ? QStringList{QString()} : links;
    args.success_callback = guarded(this, [this](const QVariant &, const QString &) {
        // Cleared before the signal, so a slot connected to saved can start another save without
        // being turned away by the m_saving test.
        set_saving(false);
        emit saved();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        set_saving(false);
        const QString message = QStringLiteral("Error saving: ") + failure_text(result);
        log_error("UserProfileEditor: {} ({})", message, kind);
        toast(message);
        emit save_failed(message);
    });
    // Set before the request is made: if a callback ran at once, setting it afterwards would leave
    // saving true with nothing under way.
    set_saving(true);
    make_user_update(m_connection->token(), std::move(args));
}

void ProfileEditorController::set_saving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit saving_changed();
}

// ---------------------------------------------------------------- UserProfileReader

void UserProfileReader::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    // Without a connection the record on display is cleared. Changing from one connection to
    // another keeps the old record until the new answer arrives.
    if (!m_connection && m_user.isValid()) {
        m_user = QVariant();
        emit user_changed();
    }
    read();
}

void UserProfileReader::set_user_uri(const QString &uri)
{
    if (m_user_uri == uri)
        return;
    m_user_uri = uri;
    emit user_uri_changed();
    read();
}

void UserProfileReader::read()
{
    // Raised even when no request follows, so that losing the connection or emptying the address
    // also makes answers still on their way stale. Otherwise a late one could bring back a user
    // just cleared.
    const quint64 generation = ++m_generation;
    if (!m_connection || m_user_uri.isEmpty())
        return;
    UserGetArgs args;
    args.endpoint = m_user_uri;
    args.success_callback = guarded(this, [this, generation](const BrimlaUser &user) {
        if (generation != m_generation)
            return;
        m_user = QVariant::fromValue(user);
        emit user_changed();
    });
    // A failure is only logged; m_user keeps the record it had.
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("HomeScreen: User failure {} {}", kind, result);
    });
    make_user_get(m_connection->token(), std::move(args));
}

} // namespace brimla
