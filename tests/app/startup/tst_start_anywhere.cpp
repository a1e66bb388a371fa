// The executable starts from any working folder: its installed files are found from where
// the executable is, not from where it was started.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Runs the real executable from an empty working folder and follows its log output. It waits for
// two start-up messages, interrupts the process with SIGINT and then searches the whole output for
// signs that installed files were not found.
class TestStartAnywhere : public QObject
{
    Q_OBJECT
private slots:
    void starts_from_an_empty_folder()
    {
        QTemporaryDir elsewhere, home;
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The home, data and config folders are fresh and empty, which is why the default tracks
        // are expected to load at the end.
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("BRIMLA_PROFILE", "development1");
        env.insert("BRIMLA_API_URI", "http://127.0.0.1:9"); // nothing is asked of it before a sign-in
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(elsewhere.path());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(BRIMLA_APP_BINARY, {});
        QVERIFY(app.waitForStarted());
        QByteArray output;
        // Adds to the output on each poll, so a message read earlier still counts and a failure
        // prints everything so far.
        const auto has = [&](const char *text) {
            output += app.readAll();
            return output.contains(text);
        };
        // Also stops waiting when the process ends early; the next check then fails at once with
        // its output instead of after 60 s.
        QTRY_VERIFY2_WITH_TIMEOUT(has("AppMainFrame: TrackManger initialized") || app.state() == QProcess::NotRunning,
                                  output.constData(), 60000);
        QVERIFY2(app.state() == QProcess::Running, output.constData());
        QTRY_VERIFY2_WITH_TIMEOUT(has("AppMainFrame: Current presets loaded"), output.constData(), 30000);
        ::kill(pid_t(app.processId()), SIGINT);
        QVERIFY(app.waitForFinished(30000));
        output += app.readAll();
        QVERIFY2(output.contains("CrashHander: KeyboardInterrupt"), output.constData());
        QVERIFY2(!output.contains("Error loading system channels"), output.constData());
        QVERIFY2(!output.contains("Zip archive not found"), output.constData());
        QVERIFY2(!output.contains("Could not load default"), output.constData());
        QVERIFY2(output.contains("TrackManager: No tracks found; loading defaults"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartAnywhere)
#include "tst_start_anywhere.moc"
