#pragma once

#include "core/connection/brimla_connection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The page reads of one paged service list (a controller as docs/app.md describes them:
// made by the list's QML, owned by it).
//
// `reload(first_uri)` starts a new generation and reads the first page; `load_more()` reads
// the page at `next_uri` within the same generation. Every answer carries the generation of
// the read that asked for it, and an answer of an earlier generation is dropped: after a
// reload (another event's competitors, a second refresh over a slow first one) no rows of
// the former read reach the list.
//
// `resource` chooses the request: "events" (make_events_get, with `per_page` and
// `title_filter`), "livestreams", "eventdevices", "devices", "friendships", "laps",
// "venues" (each its builder with the address and `per_page`). Records reach QML as the
// service client's record gadgets (`uri`, `title`, `name`, `user_uri` ... readable as
// properties); `private_` is the private flag.
class ListPager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY
                   brimla_connection_changed)
    Q_PROPERTY(QString resource READ resource WRITE set_resource NOTIFY resource_changed)
    Q_PROPERTY(int per_page READ per_page WRITE set_per_page NOTIFY per_page_changed)
    Q_PROPERTY(QVariant title_filter READ title_filter WRITE set_title_filter NOTIFY title_filter_changed)
    Q_PROPERTY(int generation READ generation NOTIFY generation_changed)
    Q_PROPERTY(QString next_uri READ next_uri NOTIFY next_uri_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)

public:
    explicit ListPager(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QString resource() const { return m_resource; }
    void set_resource(const QString &resource);
    int per_page() const { return m_per_page; }
    void set_per_page(int per_page);
    QVariant title_filter() const { return m_title_filter; }
    void set_title_filter(const QVariant &title);
    int generation() const { return m_generation; }
    QString next_uri() const { return m_next_uri; }
    bool busy() const { return m_busy; }

    // A new generation; reads the first page at `first_uri` (empty: the builder's own default
    // address, as the live streams have one). Answers false when nothing could be asked:
    // no connection, no address where one is needed, an unknown resource, or the request
    // was refused before sending (then `page_failed` follows with kind "error").
    Q_INVOKABLE bool reload(const QString &first_uri = QString());
    // The next page of the current generation; false when there is none or a read is out.
    Q_INVOKABLE bool load_more();
    // Starts a new generation without a read: every answer still out is dropped.
    Q_INVOKABLE int begin_generation();

signals:
    void brimla_connection_changed();
    void resource_changed();
    void per_page_changed();
    void title_filter_changed();
    void generation_changed();
    void next_uri_changed();
    void busy_changed();
    // One page of the current generation: its records, the next page's address (empty on the
    // last page) and whether it is the generation's first page.
    void page_loaded(int generation, const QVariantList &records, const QString &next_uri, bool first_page);
    // A failed read of the current generation: kind "failure" (refused) or "error", and the
    // service's answer or the transport error.
    void page_failed(int generation, const QString &kind, const QVariant &result);

private:
    bool request(const QString &uri, bool first_page);
    void set_busy(bool busy);
    void set_next_uri(const QString &uri);

    QPointer<BrimlaConnection> m_connection;
    QString m_resource = QStringLiteral("events");
    int m_per_page = 0;
    QVariant m_title_filter;
    int m_generation = 0;
    QString m_next_uri;
    bool m_busy = false;
};

} // namespace brimla
