/*
 * Turns a DSN into a store address and posts each crash report there as one JSON event. Both
 * capture methods build the part of the event that differs and hand it to send(), which adds the
 * common fields and the auth header and posts without waiting. The set of pending replies ties the
 * rest together: send() adds to it, the finished handler removes from it, flush() waits for it to
 * empty and the destructor aborts what is left. Replies complete only while an event loop runs, so
 * a caller about to exit calls flush() first.
 */
#include "core/crash/sentry_client.h"

#include "core/util/logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace brimla {

std::optional<SentryDsn> SentryDsn::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    QString path = url.path();
    // Trailing slashes go first so that the text after the last slash is the project: "/base/5/"
    // becomes "/base/5", the project is "5" and the store path "/base/api/5/store/". A path of
    // slashes alone leaves no project and is refused.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString project = path.mid(slash + 1);
    if (project.isEmpty())
        return std::nullopt;
    SentryDsn dsn;
    dsn.public_key = url.userName();
    dsn.secret_key = url.password();
    dsn.project_id = project;
    QUrl store;
    store.setScheme(url.scheme());
    store.setHost(url.host());
    // port() is -1 when the DSN names none, and setPort(-1) leaves the address without one.
    store.setPort(url.port());
    store.setPath(path.left(slash) + QStringLiteral("/api/") + project + QStringLiteral("/store/"));
    dsn.store_url = store;
    return dsn;
}

SentryClient::SentryClient(const SentryDsn &dsn, const QString &release, QObject *parent)
    : QObject(parent), m_dsn(dsn), m_release(release)
{
}

SentryClient::~SentryClient()
{
    for (QNetworkReply *reply : std::as_const(m_pending)) {
        // abort() emits finished at once; the handler would then remove from the set being walked
        // and emit from an object under destruction, so the connection is cut first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QString SentryClient::capture_exception(const QString &type, const QString &value, const QString &trace)
{
    QJsonObject exception{{QStringLiteral("type"), type}, {QStringLiteral("value"), value}};
    QJsonObject event{{QStringLiteral("level"), QStringLiteral("fatal")},
                      {QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}}}};
    if (!trace.isEmpty())
        event.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("trace"), trace}});
    return send(event);
}

QString SentryClient::capture_message(const QString &message)
{
    return send(QJsonObject{{QStringLiteral("level"), QStringLiteral("error")},
                            {QStringLiteral("message"), QJsonObject{{QStringLiteral("formatted"), message}}}});
}

QString SentryClient::send(QJsonObject event)
{
    const QString event_id = QUuid::createUuid().toString(QUuid::Id128);
    const QString client = QStringLiteral("brimla-crash/") + m_release;
    event.insert(QStringLiteral("event_id"), event_id);
    event.insert(QStringLiteral("timestamp"),
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")));
    event.insert(QStringLiteral("platform"), QStringLiteral("native"));
    event.insert(QStringLiteral("logger"), QStringLiteral("brimla"));
    event.insert(QStringLiteral("release"), m_release);
    event.insert(QStringLiteral("sdk"), QJsonObject{{QStringLiteral("name"), QStringLiteral("brimla-crash")},
                                                    {QStringLiteral("version"), m_release}});
    event.insert(QStringLiteral("contexts"),
                 QJsonObject{{QStringLiteral("os"), QJsonObject{{QStringLiteral("name"), QSysInfo::productType()},
                                                                {QStringLiteral("version"), QSysInfo::productVersion()}}}});

    QString auth = QStringLiteral("Sentry sentry_version=7, sentry_client=%1, sentry_timestamp=%2, sentry_key=%3")
                       .arg(client)
                       .arg(QDateTime::currentSecsSinceEpoch())
                       .arg(m_dsn.public_key);
    if (!m_dsn.secret_key.isEmpty())
        auth += QStringLiteral(", sentry_secret=") + m_dsn.secret_key;

    QNetworkRequest request(m_dsn.store_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, client);
    request.setRawHeader("X-Sentry-Auth", auth.toUtf8());
    // A redirect is not followed: it finishes with a 3xx status and so counts as a failed report.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A transfer stalled for 10 seconds is aborted, so its reply still finishes and leaves the
    // pending set. flush() waits 5 seconds by default and can give up earlier.
    request.setTransferTimeout(10000);

    QNetworkReply *reply = m_network.post(request, QJsonDocument(event).toJson(QJsonDocument::Compact));
    m_pending.insert(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, event_id] {
        // Removal comes before the signal because flush() tests for an empty set when
        // report_finished arrives.
        m_pending.remove(reply);
        // Without an HTTP answer the attribute is missing and reads as 0, which fails the range
        // test.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        if (!ok)
            log_error("CrashHandler: Could not send crash report {}: {}", event_id, reply->errorString());
        reply->deleteLater();
        emit report_finished(event_id, ok);
    });
    return event_id;
}

bool SentryClient::flush(int timeout_ms)
{
    if (m_pending.isEmpty())
        return true;
    if (!QCoreApplication::instance())
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The local loop is the connection's context, so the connection ends with it and the captured
    // reference is not used after the return. One finished report does not end the wait while
    // others are pending.
    connect(this, &SentryClient::report_finished, &loop, [this, &loop] {
        if (m_pending.isEmpty())
            loop.quit();
    });
    timer.start(timeout_ms);
    loop.exec();
    return m_pending.isEmpty();
}

} // namespace brimla
