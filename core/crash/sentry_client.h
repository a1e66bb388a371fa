#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;

namespace brimla {

// The parts of a Sentry DSN "{scheme}://{key}[:{secret}]@{host}[:{port}]/{path}/{project}".
struct SentryDsn
{
    QString public_key;
    QString secret_key;
    QString project_id;
    QUrl store_url; // {scheme}://{host}[:{port}]/{path}/api/{project}/store/

    static std::optional<SentryDsn> parse(const QString &dsn);
};

// A small crash-reporting client: each report is one JSON event posted to the
// DSN's store endpoint; the identifier of the event answers at once and the post
// completes in the background on the calling thread's event loop.
class SentryClient : public QObject
{
    Q_OBJECT

public:
    SentryClient(const SentryDsn &dsn, const QString &release, QObject *parent = nullptr);
    ~SentryClient() override;

    const SentryDsn &dsn() const { return m_dsn; }
    QString release() const { return m_release; }

    // The identifier of the event (32 hex digits).
    QString capture_exception(const QString &type, const QString &value, const QString &trace = QString());
    QString capture_message(const QString &message);

    // Waits, running a local event loop, until every report has been posted or
    // the time is up; used when the application's loop has ended.
    bool flush(int timeout_ms = 5000);
    int pending() const { return int(m_pending.size()); }

signals:
    void report_finished(const QString &event_id, bool success);

private:
    QString send(QJsonObject event);

    SentryDsn m_dsn;
    QString m_release;
    QNetworkAccessManager m_network;
    QSet<QNetworkReply *> m_pending;
};

} // namespace brimla
