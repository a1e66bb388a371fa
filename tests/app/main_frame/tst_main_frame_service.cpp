// The main frame's sign-in against the dev service (REST and live WebSocket on
// loopback, in-process), with the in-memory key store and a hand-driven clock
// for the frame's own timers.
#include "app/main_frame/app_main_frame.h"
#include "app/signin/service_sign_in_backend.h"
#include "core/util/logger.h"
#include "service_client/brimla_request.h"
#include "core/timing/clock.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace brimla;

namespace {
// Follows a token from the key store or a fresh login through the account and user reads to the
// published connection and its live stream, then through the ways this ends: refusal, outage, a
// stalled read and log-out. Two kinds of time are mixed here. Network answers arrive through the
// Qt event loop and are awaited with the QTRY macros, while the frame's own delays move only with
// the manual clock. A test therefore waits for an answer before it advances the clock, or the
// timer it wants to see may not be running yet.
const QString KEY = QStringLiteral("velquist.BrimlaApp");

// Answers every request with the given status line and closes.
class StatusServer : public QTcpServer
{
public:
    // The status is the code with its reason, such as "503 Service Unavailable", and is placed
    // right after the HTTP version in the answer.
    explicit StatusServer(QByteArray status) : m_status(std::move(status))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    ++requests;
                    // Content-Length 2 matches the two-byte body {}, so the client gets a complete
                    // answer and judges it by its status.
                    s->write("HTTP/1.1 " + m_status + "\r\nContent-Type: application/json\r\n"
                             "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
                    // Closes only after the pending bytes are written; abort() here could lose the
                    // answer.
                    s->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free port, so base() is meaningful only once this call
        // has succeeded.
        listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    int requests = 0;

private:
    QByteArray m_status;
};

// HTTP header names ignore case, hence the comparison. The first match wins, and a missing header
// gives an empty value, which fails a comparison with a bearer token.
QByteArray header_of(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// The servers, store, backend and clock are declared before the frame that uses them, so they are
// destroyed after it.
struct Shell
{
    dev::DevService service;
    dev::LiveTelemetryServer live;
    MemoryKeyStore store;
    ServiceSignInBackend backend;
    ManualClock clock;
    std::unique_ptr<AppMainFrame> frame;
    QStringList toasts;
    int dialogs = 0;

    // A given rest_base replaces only the registered REST address. The dev service and the live
    // server still run, so a test can issue valid tokens while the frame's requests go to a
    // failing address.
    explicit Shell(const QString &rest_base = QString())
    {
        service.listen();
        live.listen();
        register_brimla_application(QString(64, QLatin1Char('a')), QString(),
                                    rest_base.isEmpty() ? service.base_url() : rest_base);
        MainFrameServices s;
        s.key_store = &store;
        s.backend = &backend;
        s.clock = &clock;
        s.app_key = KEY;
        frame = std::make_unique<AppMainFrame>(
            ConnectionParams{QString(64, QLatin1Char('a')), "", service.base_url(), live.url().toString()},
            "/tmp/u", "/tmp/b", s);
        QObject::connect(frame.get(), &AppMainFrame::toast, [this](const QString &t) { toasts << t; });
        QObject::connect(frame.get(), &AppMainFrame::login_dialog_requested, [this] { ++dialogs; });
    }
    // The registration belongs to the process and not to this object, so it is withdrawn here
    // before another test registers its own address.
    ~Shell() { unregister_brimla_application(); }

    // Writes the same three entries a sign-in leaves behind, so the next login check finds a token
    // as after a restart.
    void store_token(const QString &token)
    {
        store.write(KEY, "token", token, {});
        store.write(KEY, "token_type", "Bearer", {});
        store.write(KEY, "token_created", "1700000000", {});
    }
    QString token_of(const QString &email)
    {
        const qint64 id = service.add_account(email, "pw-" + email, email.section('@', 0, 0));
        return service.issue_token(id);
    }
    // Counts by substring over the frames received since the last clear_received_frames(), so the
    // result is a running total and not a rate.
    int list_requests() const
    {
        return int(live.received_frames().filter("listTelemetryStreamSessions").size());
    }
    // The live client registers for the stream events right after its socket opens: once the
    // server has the registration, the client sends what it is asked to.
    bool live_client_open() const { return !live.received_frames().filter("telemetryStreamEnded").isEmpty(); }
};
} // namespace

class TestMainFrameService : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so the log checks see only messages of their
    // own test.
    void init() { Logger::clear_history(); }

    void start_without_token_opens_dialog()
    {
        Shell shell;
        shell.clock.advance(0.0);
        QCOMPARE(shell.dialogs, 1);
        // Without a stored token the dialog opens straight away and the service is never
        // contacted.
        QVERIFY(shell.service.requests().isEmpty());
    }

    void sign_in_publishes_connection_and_live_stream()
    {
        Shell shell;
        shell.clock.advance(0.0);
        const QString token = shell.token_of("ann@brimla.dev");
        shell.frame->login_succeeded(token, "Bearer", "1700000000");
        // Checked without waiting: the token is stored within login_succeeded, before any answer
        // from the service.
        QCOMPARE(shell.store.value(KEY, "token"), token);
        QTRY_VERIFY(shell.frame->signed_in());

        const auto requests = shell.service.requests();
        // Signing in takes two reads in a fixed order: the account gives the user URI, and the
        // user is then read from that URI.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, QStringLiteral("/api/v1/account"));
        QCOMPARE(requests[0].header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(requests[1].path, QUrl(shell.frame->user_uri()).path());
        QVERIFY(shell.frame->user_uri().startsWith(shell.service.base_url() + "/api/v1/users/"));

        // The published connection: token, facade, account and live stream of this sign-in.
        BrimlaConnection *connection = shell.frame->brimla_connection();
        QVERIFY(connection);
        QCOMPARE(connection->token().token, token);
        QCOMPARE(connection->account().user_uri, shell.frame->user_uri());
        QVERIFY(connection->brimla());
        // Compares pointers: the connection and the frame must hand out the same facade object,
        // not two equal ones.
        QCOMPARE(connection->brimla(), shell.frame->brimla().get());
        QCOMPARE(connection->brimla()->token.token, token);
        QVERIFY(connection->livestream());
        QCOMPARE(connection->livestream(), shell.frame->livestream());

        // The live connection's handshake carries the token.
        QTRY_COMPARE(shell.live.connection_count(), 1);
        QCOMPARE(header_of(shell.live.last_handshake_headers(), "Authorization"), "Bearer " + token.toUtf8());
        QTRY_VERIFY(shell.live_client_open());

        // The streaming list is asked for every 5 s.
        shell.clock.advance(4.999);
        // Gives a request sent too early 50 ms of real time to arrive. Without the wait, the zero
        // below could merely mean that it was still on its way.
        QTest::qWait(50);
        QCOMPARE(shell.list_requests(), 0);
        shell.clock.advance(0.001);
        QTRY_COMPARE(shell.list_requests(), 1);
        // One step of 10 s covers two periods, and both fire: the count goes from 1 to 3.
        shell.clock.advance(10.0);
        QTRY_COMPARE(shell.list_requests(), 3);
        QVERIFY(shell.toasts.isEmpty());
        // The token must not reach the log at any point of the sign-in.
        QVERIFY(!Logger::history_text().contains(token));

        // A dropped connection while the dashboard shows is a notice; the client reconnects.
        shell.frame->livestream()->set_is_on_dashboard_page(true);
        shell.live.drop_connections();
        QTRY_COMPARE(shell.toasts, QStringList{"Reconnecting: Your local internet is unstable"});
        // connections_seen keeps counting across drops, so the first connection and the reconnect
        // make 2, while connection_count covers only the open ones.
        QTRY_COMPARE(shell.live.connections_seen(), 2);
        QVERIFY(Logger::history_text().contains("AppMainFrame: Livestream connection closed"));
    }

    void refused_token_opens_dialog()
    {
        Shell shell;
        shell.store_token("not-a-token");
        shell.clock.advance(0.0);
        QTRY_COMPARE(shell.toasts, QStringList{"Login failed, please check your credentials"});
        // A refusal removes the stored token at once, but the dialog waits for the next clock
        // step, which is why its count is still 0 below.
        QCOMPARE(shell.store.value(KEY, "token"), QString());
        QCOMPARE(shell.dialogs, 0);
        shell.clock.advance(0.0);
        QCOMPARE(shell.dialogs, 1);
        shell.clock.advance(20.0);
        QTest::qWait(50);
        // Four retries would fit into the 20 s just passed, so the single request shows that a
        // refusal ends the attempts.
        QCOMPARE(shell.service.requests().size(), 1); // no retry with a refused token
        QCOMPARE(shell.live.connections_seen(), 0);
    }

    void outage_retries_every_5s_data()
    {
        QTest::addColumn<QByteArray>("status"); // empty: nothing listens
        QTest::newRow("503") << QByteArray("503 Service Unavailable");
        QTest::newRow("429") << QByteArray("429 Too Many Requests");
        QTest::newRow("no answer") << QByteArray();
    }
    // Both statuses and a refused connection count as temporary: the token is kept, no dialog
    // opens, and the frame tries again every 5 s.
    void outage_retries_every_5s()
    {
        QFETCH(QByteArray, status);
        std::unique_ptr<StatusServer> down;
        QString base;
        if (!status.isEmpty()) {
            down = std::make_unique<StatusServer>(status);
            base = down->base();
        } else {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        } // the probe closes: nothing listens there any more
        Shell shell(base);
        // Issued by the running dev service although the first requests go elsewhere, so that the
        // same token is accepted once the address is switched.
        const QString token = shell.token_of("bob@brimla.dev");
        shell.store_token(token);
        shell.clock.advance(0.0);
        QTRY_COMPARE(shell.toasts, QStringList{"Connection error, retrying to connect"});
        QCOMPARE(shell.store.value(KEY, "token"), token); // kept
        // The first attempt ran at 0 s, so these are the ones at 5 s and 10 s. Awaiting the notice
        // in each round makes sure that the attempt has failed before the clock moves again.
        for (int attempt = 2; attempt <= 3; ++attempt) {
            shell.clock.advance(5.0);
            QTRY_COMPARE(shell.toasts.count("Connection error, retrying to connect"), attempt);
        }
        // One request for each notice. In the "no answer" row there is no server that could count.
        if (down)
            QCOMPARE(down->requests, 3);
        QCOMPARE(shell.dialogs, 0);
        QVERIFY(!shell.frame->signed_in());

        // The service comes back: the next attempt signs in.
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), shell.service.base_url());
        shell.clock.advance(5.0);
        QTRY_VERIFY(shell.frame->signed_in());
    }

    void unstable_notice_while_account_pending()
    {
        // The account read stalls: the notice every 5 s while it is pending.
        QTcpServer stall;
        QList<QTcpSocket *> held;
        // Accepts the connection and keeps the socket without ever answering, so the account read
        // stays pending until the test ends it.
        connect(&stall, &QTcpServer::newConnection, [&] { held << stall.nextPendingConnection(); });
        stall.listen(QHostAddress::LocalHost, 0);
        Shell shell(QStringLiteral("http://127.0.0.1:%1").arg(stall.serverPort()));
        shell.store_token("tok");
        shell.clock.advance(0.0);
        // The request must be under way before the clock moves, so that the 10 s below fall into
        // the pending read and give two notices.
        QTRY_COMPARE(held.size(), 1);
        shell.clock.advance(10.0);
        QCOMPARE(shell.toasts, (QStringList{"Unstable connection, trying to connect...",
                                            "Unstable connection, trying to connect..."}));
        // Breaking the connection turns the stalled read into a failure, which gives the third and
        // different notice.
        held.first()->abort();
        QTRY_COMPARE(shell.toasts.size(), 3);
        QCOMPARE(shell.toasts.last(), QStringLiteral("Connection error, retrying to connect"));
        // Just short of 5 s after the failure nothing is added: the pending notice has stopped and
        // the retry is not due yet.
        shell.clock.advance(4.999);
        QCOMPARE(shell.toasts.size(), 3);
    }

    void logout_then_new_sign_in()
    {
        Shell shell;
        shell.clock.advance(0.0);
        const QString first = shell.token_of("cat@brimla.dev");
        shell.frame->login_succeeded(first, "Bearer", "1700000000");
        QTRY_VERIFY(shell.frame->signed_in());
        QTRY_COMPARE(shell.live.connection_count(), 1);
        const QString first_user = shell.frame->user_uri();
        // A QPointer becomes null when its object is destroyed, so these two can prove the
        // deletion where a plain pointer would dangle.
        QPointer<BrimlaConnection> first_connection = shell.frame->brimla_connection();
        QPointer<BrimlaLivestream> first_live = shell.frame->livestream();
        // Attached after the sign-in, so the one signal counted below is that of the log-out.
        QSignalSpy published(shell.frame.get(), &AppMainFrame::brimla_connection_changed);

        shell.frame->on_logout();
        // Screens lose the connection at once; its record and live client go away.
        QCOMPARE(published.size(), 1);
        QVERIFY(!shell.frame->brimla_connection());
        QVERIFY(!shell.frame->brimla());
        // Awaited, unlike the checks above: the frame lets go of the connection at once, but the
        // object itself may be destroyed later in the event loop.
        QTRY_VERIFY(!first_connection);
        QTRY_VERIFY(!first_live);
        QCOMPARE(shell.toasts, QStringList{"Log out"});
        QVERIFY(!shell.frame->signed_in());
        QCOMPARE(shell.frame->user_uri(), QString());
        QCOMPARE(shell.store.value(KEY, "token"), QString());
        QCOMPARE(shell.store.value(KEY, "token_created"), QStringLiteral("0"));
        QTRY_COMPARE(shell.live.connection_count(), 0);
        // The start without a token has already opened a dialog, so the check below looks for one
        // more and not for a fixed number. It is due exactly 1 s after the log-out.
        const int dialogs = shell.dialogs;
        shell.clock.advance(0.999);
        QCOMPARE(shell.dialogs, dialogs);
        shell.clock.advance(0.001);
        QCOMPARE(shell.dialogs, dialogs + 1);
        // Drops what the first connection sent, so that a request counted after the next 10 s
        // could only come from a timer that survived the log-out.
        shell.live.clear_received_frames();
        shell.clock.advance(10.0);
        QTest::qWait(100);
        QCOMPARE(shell.list_requests(), 0); // the old connection's timer is gone

        const QString second = shell.token_of("dan@brimla.dev");
        shell.frame->login_succeeded(second, "Bearer", "1700000100");
        QTRY_VERIFY(shell.frame->signed_in());
        QVERIFY(shell.frame->user_uri() != first_user);
        QVERIFY(shell.frame->brimla_connection());
        QCOMPARE(shell.frame->brimla_connection()->token().token, second);
        QCOMPARE(shell.frame->brimla_connection()->account().user_uri, shell.frame->user_uri());
        QTRY_COMPARE(shell.live.connection_count(), 1);
        // Two in total over both sign-ins, with one open: the first client did not reconnect after
        // the log-out.
        QCOMPARE(shell.live.connections_seen(), 2);
        QCOMPARE(header_of(shell.live.last_handshake_headers(), "Authorization"), "Bearer " + second.toUtf8());
        QTRY_VERIFY(shell.live_client_open());
        shell.clock.advance(5.0);
        // Exactly one request after 5 s shows a single timer at work; a second one left running
        // would add its own.
        QTRY_COMPARE(shell.list_requests(), 1);
    }
};

// QCoreApplication is enough here: it provides the event loop that the sockets and the QTRY macros
// depend on.
QTEST_GUILESS_MAIN(TestMainFrameService)
#include "tst_main_frame_service.moc"
