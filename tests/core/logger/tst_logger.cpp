/*
 * Drives the logger through its public calls and reads the results back from its history:
 * placeholder filling, level names, the cap on kept lines and the masking of credentials. That
 * history is static state shared by the tests, so it is emptied before each test function and each
 * data row, and a test sees just the lines it caused. Text sent through Qt's own message functions
 * is checked on both sides, as printed and as kept.
 */
#include "core/util/log_redaction.h"
#include "core/util/logger.h"

#include <QRegularExpression>
#include <QTest>

using namespace brimla;

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void init() { Logger::clear_history(); }

    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << "A: {} and {}" << QStringList{"x", "y"} << "A: x and y";
        // Placeholders are filled from the left: the first takes x, and the second, with nothing
        // left to take, stays as literal braces.
        QTest::newRow("missing argument keeps braces") << "A: {} {}" << QStringList{"x"} << "A: x {}";
        QTest::newRow("surplus ignored") << "A: {}" << QStringList{"x", "y"} << "A: x";
        // Inserted text must not be scanned again. Replacing the first {} repeatedly would put z
        // into the braces just inserted and give "z {}".
        QTest::newRow("argument with braces is not expanded") << "{} {}" << QStringList{"{}", "z"} << "{} z";
        QTest::newRow("no placeholder") << "plain" << QStringList{"x"} << "plain";
    }
    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(format_message(pattern, args), expected);
    }

    void typed_arguments()
    {
        // The qualifier is needed because the slot format() hides the namespace function inside
        // this class.
        QCOMPARE(brimla::format("{} {} {} {}", 3, 2.5, true, QVariant()), QStringLiteral("3 2.5 True None"));
    }

    void levels_reach_history()
    {
        // The expectation has to be set before the call, and Qt Test fails the function if the
        // message never arrives. It matches the whole text, so the printed line carries no level,
        // while the kept line does.
        QTest::ignoreMessage(QtInfoMsg, "TrackManager: Fetching venue data: v1");
        log_info("TrackManager: Fetching venue data: {}", "v1");
        QTest::ignoreMessage(QtCriticalMsg, "App: boom");
        log_critical("App: {}", "boom");
        log_trace("App: trace line");
        const QStringList h = Logger::history();
        QCOMPARE(h.size(), 3);
        QVERIFY(h[0].endsWith("INFO TrackManager: Fetching venue data: v1"));
        QVERIFY(h[1].endsWith("CRITICAL App: boom"));
        QVERIFY(h[2].endsWith("TRACE App: trace line"));
    }

    void qt_messages_reach_history()
    {
        Logger::install();
        QTest::ignoreMessage(QtWarningMsg, "plain qt warning");
        qWarning("plain qt warning");
        QVERIFY(Logger::history().last().endsWith("WARNING plain qt warning"));
    }

    void history_is_bounded()
    {
        // Five lines, 0 to 4, against a limit of 3 leave 2, 3 and 4: the oldest go first.
        Logger::set_history_limit(3);
        for (int i = 0; i < 5; ++i)
            log_trace("T: {}", i);
        const QStringList h = Logger::history();
        QCOMPARE(h.size(), 3);
        QVERIFY(h.first().endsWith("T: 2"));
        Logger::set_history_limit(2000);
    }

    // What the history (and "COPY APP LOG") may never hold, and ordinary lines left alone.
    void secrets_are_taken_out_data()
    {
        // Five characters replace five, so the length stays 64.
        const QString hex64 = QString(64, QLatin1Char('a')).replace(3, 5, QStringLiteral("0f9e8"));
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret"); // empty: the line stays as it is
        QTest::newRow("bearer header") << "Net: Authorization: Bearer tok.en-123" << "tok.en-123";
        QTest::newRow("bearer in a map") << R"(Net: {"Authorization": "Bearer s3cr3tvalue"})" << "s3cr3tvalue";
        QTest::newRow("basic scheme") << "Net: authorization=Basic dXNlcjpwYXNz" << "dXNlcjpwYXNz";
        QTest::newRow("token field in json") << R"(Login: {"access_token":"abc123def","token_type":"Bearer"})" << "abc123def";
        // Here "password" first appears as the value of grant_type; the real field further on must
        // still be found.
        QTest::newRow("password in a form body") << "LoginScreen: Login failed: failure {} grant_type=password&username=a%40b.c&password=hunter22" << "hunter22";
        // The encoded bracket %5D stands between the field name and the equals sign.
        QTest::newRow("bracketed form field") << "User: user%5Bcurrent_password%5D=oldpass99&x=1" << "oldpass99";
        QTest::newRow("client secret text") << "Boot: client_secret: s3cret-xyz" << "s3cret-xyz";
        QTest::newRow("client id in a query") << "Boot: /oauth/token?client_id=myapp777&x=1" << "myapp777";
        QTest::newRow("64 hex digits") << "ConnectionProfiles: id " + hex64 + " loaded" << hex64;
        QTest::newRow("plain words about tokens") << "LapData: not sending the access token outside the service: example.org" << "";
        QTest::newRow("token type alone") << "SignIn: token_type Bearer" << "";
        QTest::newRow("32 hex digits (a font digest)") << "FontsManager: 0123456789abcdef0123456789abcdef.ttf" << "";
    }
    void secrets_are_taken_out()
    {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        Logger::install();
        // Passed as an argument, not as the pattern, so braces inside a row's line stay literal.
        log_trace("{}", line);
        const QString kept = Logger::history().last();
        if (secret.isEmpty()) {
            QVERIFY2(kept.endsWith(line), qPrintable(kept));
        } else {
            // The mask must also be present, which shows the secret was replaced and not merely
            // lost with its text.
            QVERIFY2(!kept.contains(secret), qPrintable(kept));
            QVERIFY2(kept.contains(LogRedaction::MASK), qPrintable(kept));
        }
        // Qt's own messages go through the same filter, printed line included.
        if (!secret.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("redacted")));
            // The "%s" keeps sequences such as %5B in the line from being read as format
            // directives.
            qWarning("%s", qPrintable(line));
            QVERIFY(!Logger::history().last().contains(secret));
        }
    }

    void a_registered_secret_leaves_the_kept_lines()
    {
        // Logged before the secret is registered, so add_secret() must rewrite lines already kept
        // as well as filter later ones.
        log_trace("Frame: signed in with k9-live-token-value");
        Logger::add_secret(QStringLiteral("k9-live-token-value"));
        log_trace("Frame: again k9-live-token-value");
        for (const QString &line : Logger::history())
            QVERIFY2(!line.contains("k9-live-token-value"), qPrintable(line));
        // Both lines survive: masking edits a line and does not drop it.
        QCOMPARE(Logger::history().size(), 2);
        // Short texts would blank out words: they are not taken.
        Logger::add_secret(QStringLiteral("abc"));
        log_trace("Frame: abc");
        QVERIFY(Logger::history().last().endsWith("Frame: abc"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
