// The executable when its start fails: the exception is reported to the crash
// reporting configured by the installed folder's "sentry.cfg" (not the working
// folder's), and the process ends with a non-zero status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Records every request it receives and answers 200.
class Recorder : public QTcpServer
{
public:
    Recorder()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    received += s->readAll();
                    if (received.contains("\r\n\r\n")) {
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
                        s->flush();
                    }
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QByteArray received;
};

void write_file(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestStartupFailure : public QObject
{
    Q_OBJECT
private slots:
    void failed_start_is_reported_and_exits_non_zero()
    {
        // An installed folder whose channel catalogue is missing: the settings cannot be made.
        QTemporaryDir installed, elsewhere, home;
        QVERIFY(QFile::copy(BRIMLA_APP_BINARY, installed.filePath("brimla")));
        QFile::setPermissions(installed.filePath("brimla"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QDir(installed.path()).mkpath("resource/config"));
        QVERIFY(QFile::copy(QStringLiteral(BRIMLA_BASE_DIR "/resource/config/connection_profiles.ini"),
                            installed.filePath("resource/config/connection_profiles.ini")));

        Recorder installed_dsn, working_dsn;
        write_file(installed.filePath("sentry.cfg"),
                   QStringLiteral("http://publickey@127.0.0.1:%1/7\n").arg(installed_dsn.serverPort()).toUtf8());
        write_file(elsewhere.filePath("sentry.cfg"),
                   QStringLiteral("http://otherkey@127.0.0.1:%1/8\n").arg(working_dsn.serverPort()).toUtf8());

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(elsewhere.path());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(installed.filePath("brimla"), {});
        QVERIFY(app.waitForStarted());
        // The report goes out while the process ends; keep serving until it has.
        QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 60000);
        const QByteArray output = app.readAll();
        QVERIFY2(app.exitStatus() == QProcess::NormalExit || app.exitCode() != 0, output.constData());
        QVERIFY2(app.exitCode() != 0, output.constData());
        QVERIFY2(output.contains("CrashHandler: Unhandled exception"), output.constData());
        QTRY_VERIFY(installed_dsn.received.contains("POST /api/7/store/"));
        QVERIFY(working_dsn.received.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartupFailure)
#include "tst_startup_failure.moc"
