#pragma once

#include "core/connection/brimla_connection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The checks and the save of `UserProfileEditor`.
//
// A link is valid when, after an optional scheme ("word://"), it begins with two words joined
// by a dot ("example.com", "a.b/c"); what follows is not looked at. The check is one pass over
// at most MAX_LINK_LENGTH characters, so no text makes it slow; longer texts are refused.
class ProfileEditorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(bool saving READ saving NOTIFY saving_changed)
public:
    static constexpr qsizetype MAX_LINK_LENGTH = 2048;

    explicit ProfileEditorController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    bool saving() const { return m_saving; }

    // Whether the text starts as a link does (see above).
    static bool is_link(const QString &text);
    // The error line of a link field ("Invalid url"), or empty when the text may be stored:
    // "http://" alone is invalid; the empty text is valid only in the only link field.
    Q_INVOKABLE static QString link_error(const QString &text, bool only_field);

    // One update of the user's profile; images go only with both their name and data, and an
    // empty list of links is sent as one empty link. `saved` after success; a refusal toasts
    // "Error saving: " with the service's message and `save_failed` follows.
    Q_INVOKABLE void save(const QString &user_uri, const QString &username, const QString &name,
                          const QString &avatar_name, const QString &avatar_data, const QString &profile_image_name,
                          const QString &profile_image_data, const QString &description, const QString &permalink,
                          const QStringList &links);

signals:
    void brimla_connection_changed();
    void saving_changed();
    void saved();
    void save_failed(const QString &message);

private:
    void set_saving(bool saving);

    QPointer<BrimlaConnection> m_connection;
    bool m_saving = false;
};

// Reads a user's profile record (`user`, a BrimlaUser) from `user_uri` with the connection's
// token: at each change of either and at each `read()`. An answer for an earlier address is
// dropped.
class UserProfileReader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(QString user_uri READ user_uri WRITE set_user_uri NOTIFY user_uri_changed)
    Q_PROPERTY(QVariant user READ user NOTIFY user_changed)
public:
    explicit UserProfileReader(QObject *parent = nullptr) : QObject(parent) {}

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QString user_uri() const { return m_user_uri; }
    void set_user_uri(const QString &uri);
    QVariant user() const { return m_user; }

    Q_INVOKABLE void read();

signals:
    void brimla_connection_changed();
    void user_uri_changed();
    void user_changed();

private:
    QPointer<BrimlaConnection> m_connection;
    QString m_user_uri;
    QVariant m_user;
    quint64 m_generation = 0;
};

} // namespace brimla
