#pragma once

#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What the home screen reads of the service and keeps for the screens around it: the
// signed-in user's profile and account, the events and tracks the feed previews, and the
// users the signed-in user follows (the user page asks it whether a user is followed).
//
// Every read belongs to the sign-in it was started in and to its own generation: an answer
// of an earlier sign-in (or of a load started again since) is dropped, so a logout followed by
// a new sign-in never mixes the old user's records into the new lists. Paged reads follow
// "nextURI" only to addresses not read before in the same load, and at most MAX_PAGES pages.
class HomeScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(QString user_uri READ user_uri WRITE set_user_uri NOTIFY user_uri_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(int max_preview_items READ max_preview_items WRITE set_max_preview_items NOTIFY max_preview_items_changed)
    Q_PROPERTY(QVariant user READ user NOTIFY user_changed)
    Q_PROPERTY(QVariant account READ account NOTIFY account_changed)
    Q_PROPERTY(QString friendships_uri READ friendships_uri NOTIFY friendships_uri_changed)
    Q_PROPERTY(QString events_uri READ events_uri NOTIFY events_uri_changed)
    Q_PROPERTY(QString venues_uri READ venues_uri NOTIFY venues_uri_changed)
    Q_PROPERTY(QVariant events_list READ events_list NOTIFY events_list_changed)
    Q_PROPERTY(QVariant tracks_list READ tracks_list NOTIFY tracks_list_changed)
    Q_PROPERTY(QVariantList friendship_list READ friendship_list NOTIFY friendship_list_changed)
    Q_PROPERTY(QString username READ username NOTIFY user_changed)
    Q_PROPERTY(QString avatar_url READ avatar_url NOTIFY user_changed)
    Q_PROPERTY(QString profile_image_url READ profile_image_url NOTIFY user_changed)
public:
    // A paged read stops after this many pages, whatever the service answers.
    static constexpr int MAX_PAGES = 200;
    // Events asked for per page of the events preview.
    static constexpr int EVENTS_PER_PAGE = 10;

    explicit HomeScreenController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QString user_uri() const { return m_user_uri; }
    void set_user_uri(const QString &uri);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    int max_preview_items() const { return m_max_preview_items; }
    void set_max_preview_items(int count);

    QVariant user() const { return m_user ? QVariant::fromValue(*m_user) : QVariant(); }
    QVariant account() const { return m_account ? QVariant::fromValue(*m_account) : QVariant(); }
    QString friendships_uri() const { return m_friendships_uri; }
    QString events_uri() const { return m_events_uri; }
    QString venues_uri() const { return m_venues_uri; }
    QVariant events_list() const;
    QVariant tracks_list() const;
    QVariantList friendship_list() const;
    QString username() const { return m_user ? m_user->username : QString(); }
    QString avatar_url() const { return m_user ? m_user->avatar_url : QString(); }
    QString profile_image_url() const { return m_user ? m_user->profile_image_url : QString(); }

    // Reads the signed-in user's profile (arguments of the caller are ignored).
    Q_INVOKABLE void read_user_profile();
    Q_INVOKABLE void read_account();
    Q_INVOKABLE void load_events_preview();
    Q_INVOKABLE void load_tracks_preview();
    Q_INVOKABLE void load_friendships();

    // The friendship URI of the followed user with that id (a number or its decimal text),
    // or nothing.
    Q_INVOKABLE QVariant check_user_is_friend(const QVariant &user_id) const;
    // A user just followed (its friendship_uri set) goes first; one already there is left.
    // True when the list changed.
    Q_INVOKABLE bool add_user_to_friendship_list(const QVariant &user);
    // A user just unfollowed leaves the list. True when the list changed.
    Q_INVOKABLE bool remove_user_from_friendship_list(const QVariant &user);

    // Logout: everything read for the signed-in user is dropped, and answers still on their
    // way are ignored.
    Q_INVOKABLE void clear_user_data();

    // "COPY APP LOG": the logger's history, oldest first, each line followed by CR LF, on the
    // clipboard. The history never holds tokens, passwords or the application's identifier
    // (the logger takes them out); the current access token and the registered application
    // identifier are taken out once more here. Answers the empty text on success, else the
    // error's text (logged).
    Q_INVOKABLE QString copy_app_log();
    // The text copy_app_log puts on the clipboard.
    static QString app_log_text();

signals:
    void brimla_connection_changed();
    void user_uri_changed();
    void track_manager_changed();
    void max_preview_items_changed();
    void user_changed();
    void account_changed();
    void friendships_uri_changed();
    void events_uri_changed();
    void venues_uri_changed();
    void events_list_changed();
    void tracks_list_changed();
    void friendship_list_changed();
    // The followed users changed by a follow or unfollow: the FOLLOWING list reloads.
    void friendships_edited();

private:
    void set_user(const BrimlaUser &user);
    void set_friendships_uri(const QString &uri);
    void set_events_uri(const QString &uri);
    void set_venues_uri(const QString &uri);
    void request_events_page(quint64 generation, const QString &uri, int pages);
    void request_venues_page(quint64 generation, const QString &uri, int pages);
    void request_friendships_page(quint64 generation, const QString &uri, int pages);
    // The next page's address when it may be read: set, not read before in this load, and
    // within MAX_PAGES.
    QString next_page(const QString &next_uri, int pages_read, QSet<QString> &seen) const;
    bool current(quint64 session) const { return session == m_session && m_connection; }

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QString m_user_uri;
    int m_max_preview_items = 5;

    std::optional<BrimlaUser> m_user;
    std::optional<BrimlaAccount> m_account;
    QString m_friendships_uri;
    QString m_events_uri;
    QString m_venues_uri;
    std::optional<QList<BrimlaEvent>> m_events;
    std::optional<QList<BrimlaVenue>> m_venues;
    QList<BrimlaUser> m_friends;

    // Bumped at each new connection and at logout.
    quint64 m_session = 0;
    quint64 m_profile_generation = 0;
    quint64 m_events_generation = 0;
    quint64 m_venues_generation = 0;
    quint64 m_friends_generation = 0;
    QList<BrimlaEvent> m_events_loading;
    QList<BrimlaVenue> m_venues_loading;
    QSet<QString> m_events_seen;
    QSet<QString> m_venues_seen;
    QSet<QString> m_friends_seen;
};

} // namespace brimla
