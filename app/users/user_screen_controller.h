#pragma once

#include "core/connection/brimla_connection.h"
#include "service_client/brimla_records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The request side of `UserScreen`: the shown user's profile and the signed-in user's follow
// or unfollow of them.
//
// `read_profile()` reads `user_uri`; an answer for an address no longer shown is dropped.
// `follow()` (of the record read for the present address) and `unfollow(friendship_uri)` send one request at a time (`busy` while it runs;
// a second press is refused, so a double tap never sends a second POST). Each reports the user
// record it acted on (the one shown when it was asked): after a follow with its
// `friendship_uri` set to the redirect's address, after an unfollow with it cleared; the shown
// record's `record_friendship_uri` follows suit when it is still that user. A refusal or transport error is logged and
// reported as `friendship_failed` with a line for the user.
class UserScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY
                   brimla_connection_changed)
    Q_PROPERTY(QString user_uri READ user_uri WRITE set_user_uri NOTIFY user_uri_changed)
    // The BrimlaUser read for `user_uri`, or null.
    Q_PROPERTY(QVariant user READ user NOTIFY user_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)
    // Whether `user` was read for the present `user_uri` (false while a newly chosen user's
    // record is still awaited: the former one's follow state is not acted on meanwhile).
    Q_PROPERTY(bool user_current READ user_current NOTIFY user_current_changed)
    // The shown record's own friendship address as the service gave it (kept up to date after
    // a follow or unfollow here); empty when the signed-in user does not follow them.
    Q_PROPERTY(QString record_friendship_uri READ record_friendship_uri NOTIFY record_friendship_uri_changed)

public:
    explicit UserScreenController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QString user_uri() const { return m_user_uri; }
    void set_user_uri(const QString &uri);
    QVariant user() const { return m_user ? QVariant::fromValue(*m_user) : QVariant(); }
    bool busy() const { return m_busy; }
    QString record_friendship_uri() const;
    bool user_current() const { return m_user && m_user_generation == m_generation; }

    // Reads the profile of `user_uri`; false when the address or the connection is missing.
    Q_INVOKABLE bool read_profile();
    // Follows the shown user; false when nothing was sent (no user, no connection, busy).
    Q_INVOKABLE bool follow();
    // Ends the friendship at that address; false when nothing was sent.
    Q_INVOKABLE bool unfollow(const QString &friendship_uri);
    // The record's `user_id` as text ("" for none), for comparisons in QML.
    Q_INVOKABLE static QString user_id_text(const QVariant &user);

signals:
    void brimla_connection_changed();
    void user_uri_changed();
    void user_changed();
    void busy_changed();
    void record_friendship_uri_changed();
    void user_current_changed();
    // The follow's redirect arrived: the user followed, with its friendship_uri set to
    // `location`.
    void followed(const QVariant &user, const QString &location);
    void unfollowed(const QVariant &user);
    // `following`: the follow (true) or the unfollow (false) failed; `message` for the user.
    void friendship_failed(bool following, const QString &message);

private:
    void set_busy(bool busy);
    // The shown record, when it is that user.
    void update_shown(const BrimlaUser &user);

    QPointer<BrimlaConnection> m_connection;
    QString m_user_uri;
    std::optional<BrimlaUser> m_user;
    bool m_busy = false;
    quint64 m_generation = 0;
    quint64 m_user_generation = 0;
};

} // namespace brimla
