#include "core/util/logger.h"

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
        QTest::newRow("missing argument keeps braces") << "A: {} {}" << QStringList{"x"} << "A: x {}";
        QTest::newRow("surplus ignored") << "A: {}" << QStringList{"x", "y"} << "A: x";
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
        QCOMPARE(brimla::format("{} {} {} {}", 3, 2.5, true, QVariant()), QStringLiteral("3 2.5 True None"));
    }

    void levels_reach_history()
    {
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
        Logger::set_history_limit(3);
        for (int i = 0; i < 5; ++i)
            log_trace("T: {}", i);
        const QStringList h = Logger::history();
        QCOMPARE(h.size(), 3);
        QVERIFY(h.first().endsWith("T: 2"));
        Logger::set_history_limit(2000);
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
