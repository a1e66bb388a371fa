#pragma once

#include "app/lists/paged_list_state.h"
#include "core/connection/brimla_connection.h"
#include "service_client/brimla_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The request side of `UserListView`: the users someone follows, PAGE_SIZE a page from a
// friendships address. A new address or connection reloads from the first page; every reload
// starts a new generation, and a page asked for by an earlier one is dropped, so a list that
// was switched to another user never shows rows of the former one.
class UserListController : public PagedListState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY
                   brimla_connection_changed)
    // The followed-users list to show; null (or empty) when there is none yet.
    Q_PROPERTY(QVariant friendships_uri READ friendships_uri WRITE set_friendships_uri NOTIFY friendships_uri_changed)
    // The BrimlaUser records loaded so far.
    Q_PROPERTY(QVariantList friendships_list READ friendships_list NOTIFY friendships_list_changed)
    // One map per row: avatar_url, user_name, user_uri.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY friendships_list_changed)
    // `loading` is also true while the inputs are awaited.
    Q_PROPERTY(QString _next_page_uri READ next_page_uri NOTIFY next_page_uri_changed)
    Q_PROPERTY(int page_size READ page_size CONSTANT)

public:
    static constexpr int PAGE_SIZE = 15;

    explicit UserListController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QVariant friendships_uri() const { return m_friendships_uri.isEmpty() ? QVariant() : QVariant(m_friendships_uri); }
    void set_friendships_uri(const QVariant &uri);
    QVariantList friendships_list() const;
    QVariantList rows() const;
    QString next_page_uri() const { return m_next_page_uri; }
    int page_size() const { return PAGE_SIZE; }
    const QList<BrimlaUser> &users() const { return m_users; }

    // From the first page: the rows and the next page forgotten.
    Q_INVOKABLE void reload();
    // The next page, when there is one and nothing is being read.
    Q_INVOKABLE void load_more();

signals:
    void brimla_connection_changed();
    void friendships_uri_changed();
    void friendships_list_changed();
    void next_page_uri_changed();
    // After every answer of a page request, success or failure.
    void loaded();

private:
    void request_page(const QString &uri);
    void set_next_page_uri(const QString &uri);

    QPointer<BrimlaConnection> m_connection;
    QString m_friendships_uri;
    QList<BrimlaUser> m_users;
    bool m_reading = false;
    QString m_next_page_uri;
    quint64 m_generation = 0;
};

} // namespace brimla
