#include "core/crash/crash_reporter.h"
#include "core/crash/sentry_client.h"
#include "core/crash/version.h"
#include "core/util/logger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace brimla;

namespace {

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// A loopback HTTP server that records each request and answers 200.
class RecordingServer : public QObject
{
    Q_OBJECT

public:
    RecordingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<RecordedRequest> requests;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        RecordedRequest r;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = r.headers.value("content-length").toInt();
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        requests.append(r);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                      "Connection: close\r\n\r\n{\"id\":\"1\"}\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

class ThrowingObject : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in event");
        return QObject::event(e);
    }
};

} // namespace

class TestCrashReporting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingServer> m_server;
    qint64 m_now = 0;

    void configure(const QByteArray &suffix = "\n")
    {
        QFile cfg(m_dir.filePath("sentry.cfg"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("http://publickey@127.0.0.1:" + QByteArray::number(m_server->port()) + "/7" + suffix);
        cfg.close();
        sentry_init(VERSION, m_dir.path());
        QVERIFY(CrashReporter::client());
    }

    static bool report(const char *what)
    {
        try {
            throw std::runtime_error(what);
        } catch (...) {
            return sentry_handle();
        }
    }

private slots:
    void init()
    {
        CrashReporter::reset();
        m_now = 0;
        CrashReporter::set_clock([this] { return m_now; });
        m_server = std::make_unique<RecordingServer>();
        QFile::remove(m_dir.filePath("sentry.cfg"));
        Logger::clear_history();
    }
    void cleanup() { CrashReporter::reset(); }

    void version_code_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("arch");
        QTest::addColumn<QString>("code");
        QTest::newRow("0.7.0") << "0.7.0" << 0 << "900070000";
        QTest::newRow("0.7.0 arch 3") << "0.7.0" << 3 << "900070003";
        QTest::newRow("two-digit part") << "1.10.2" << 1 << "901100201";
        QTest::newRow("not a number") << "1.x.2" << 1 << "";
    }
    void version_code()
    {
        QFETCH(QString, version);
        QFETCH(int, arch);
        QFETCH(QString, code);
        if (code.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Version: Cannot derive"));
        QCOMPARE(get_version_code(arch, version), code);
        QCOMPARE(VERSION, QStringLiteral("0.7.0"));
    }

    void without_config_nothing_is_reported()
    {
        sentry_init(VERSION, m_dir.path());
        QVERIFY(!CrashReporter::client());
        QVERIFY(!report("no config"));
        QVERIFY(!Logger::history_text().contains("Rate limiting"));
    }

    void dsn_parsing()
    {
        const auto dsn = SentryDsn::parse("https://abc:def@example.invalid:9000/sub/42");
        QVERIFY(dsn);
        QCOMPARE(dsn->public_key, QStringLiteral("abc"));
        QCOMPARE(dsn->secret_key, QStringLiteral("def"));
        QCOMPARE(dsn->store_url.toString(), QStringLiteral("https://example.invalid:9000/sub/api/42/store/"));
        QVERIFY(!SentryDsn::parse("not a dsn"));
        QVERIFY(!SentryDsn::parse("ftp://k@h/1"));
        QVERIFY(!SentryDsn::parse("http://127.0.0.1/1")); // no key
    }

    void first_report_reaches_server()
    {
        configure();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^CrashHandler: crash caught: Reference is [0-9a-f]{32}$"));
        QVERIFY(report("first crash"));
        QTRY_COMPARE(m_server->requests.size(), 1);
        const RecordedRequest &r = m_server->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/api/7/store/"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        const QByteArray auth = r.headers.value("x-sentry-auth");
        QVERIFY2(auth.startsWith("Sentry sentry_version=7, "), auth.constData());
        QVERIFY(auth.contains("sentry_key=publickey"));
        QVERIFY(!auth.contains("sentry_secret"));
        const QJsonObject event = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(event.value("release").toString(), QStringLiteral("0.7.0"));
        const QJsonObject exception = event.value("exception").toObject().value("values").toArray().first().toObject();
        QCOMPARE(exception.value("type").toString(), QStringLiteral("std::runtime_error"));
        QCOMPARE(exception.value("value").toString(), QStringLiteral("first crash"));
        const QString id = event.value("event_id").toString();
        QVERIFY(Logger::history_text().contains("Reference is " + id));
    }

    void reports_at_most_once_per_second()
    {
        configure();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^CrashHandler: crash caught: Reference is "));
        QVERIFY(report("one"));
        m_now = 500;
        QTest::ignoreMessage(QtCriticalMsg, "Rate limiting last sentry exception...");
        QVERIFY(!report("two"));
        m_now = 1000;
        QTest::ignoreMessage(QtCriticalMsg, "Rate limiting last sentry exception...");
        QVERIFY(!report("three"));
        m_now = 1001;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^CrashHandler: crash caught: Reference is "));
        QVERIFY(report("four"));
        QTRY_COMPARE(m_server->requests.size(), 2);
        QVERIFY(CrashReporter::client()->flush());
        QTest::qWait(50);
        QCOMPARE(m_server->requests.size(), 2);
        const QString second = QString::fromUtf8(m_server->requests[0].body + m_server->requests[1].body);
        QVERIFY(second.contains("one") && second.contains("four") && !second.contains("two"));
    }

    void message_report()
    {
        configure();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^CrashHandler: crash caught message: Gauge; Reference is [0-9a-f]{32}$"));
        QVERIFY(sentry_handle_exception("Gauge", std::make_exception_ptr(std::logic_error("inconsistent"))));
        QTRY_COMPARE(m_server->requests.size(), 1);
        const QJsonObject event = QJsonDocument::fromJson(m_server->requests.first().body).object();
        QCOMPARE(event.value("message").toObject().value("formatted").toString(),
                 QStringLiteral("Gauge: std::logic_error: inconsistent"));
    }

    void main_loop_exception_is_caught_and_reported()
    {
        configure();
        ThrowingObject target;
        QTest::ignoreMessage(QtCriticalMsg, "CrashHandler: Exception in main loop: std::runtime_error: boom in event");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^CrashHandler: crash caught: Reference is "));
        QEvent e(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&target, &e), false);
        QTRY_COMPARE(m_server->requests.size(), 1);
        // The loop goes on.
        QTimer::singleShot(0, this, [] {});
        QTest::qWait(10);
    }

    void top_level_rethrows_only_unreported()
    {
        // No configuration: the exception goes on up.
        QTest::ignoreMessage(QtCriticalMsg, "CrashHandler: Unhandled exception: std::runtime_error: top");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run_guarded([]() -> int { throw std::runtime_error("top"); }));

        configure();
        QTest::ignoreMessage(QtCriticalMsg, "CrashHandler: Unhandled exception: std::runtime_error: top");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^CrashHandler: crash caught: Reference is "));
        QCOMPARE(run_guarded([]() -> int { throw std::runtime_error("top"); }), 1);
        QCOMPARE(m_server->requests.size(), 1); // flushed before returning

        // Rate-limited: not swallowed.
        QTest::ignoreMessage(QtCriticalMsg, "CrashHandler: Unhandled exception: std::runtime_error: again");
        QTest::ignoreMessage(QtCriticalMsg, "Rate limiting last sentry exception...");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run_guarded([]() -> int { throw std::runtime_error("again"); }));
        QCOMPARE(run_guarded([] { return 5; }), 5);
    }

    void dsn_with_trailing_blanks_is_trimmed()
    {
        configure("  \r\n\n");
        QCOMPARE(CrashReporter::client()->dsn().store_url.path(), QStringLiteral("/api/7/store/"));
        QVERIFY(!Logger::history_text().contains("publickey"));
    }
};

int main(int argc, char **argv)
{
    CrashHandlingApplication app(argc, argv);
    TestCrashReporting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_reporting.moc"
