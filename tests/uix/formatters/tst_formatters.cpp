/*
 * Checks how lap times, wall-clock times and plain numbers turn into text, and when a sequencer
 * runs its callbacks. The formatting tests are tables: a slot ending in _data fills the rows, and
 * Qt Test runs the slot of the same name once per row. The time zone is set once before the first
 * of them, because the expected wall-clock texts hold only in that zone. The sequencer test has no
 * table and steps a manual clock, so it never waits for real time.
 */
#include "core/timing/clock.h"
#include "uix/format/formatters.h"

#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace brimla;

class TestFormatters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with daylight saving time, so both offsets are exercised.
        qputenv("TZ", "Europe/Berlin");
        // The C library takes up the changed TZ variable here.
        tzset();
    }

    void laptime_data()
    {
        // A QVariant column lets a row hold no value at all, which a double column could not.
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QVariant() << false << "--:--.---";
        QTest::newRow("zero") << QVariant(0.0) << false << "--:--.---";
        QTest::newRow("one and a half") << QVariant(1.5) << false << "1:30.00";
        QTest::newRow("quarter") << QVariant(0.25) << false << "0:15.00";
        // 0.0125 of a minute is 0.75 s.
        QTest::newRow("twelve") << QVariant(12.0125) << false << "12:00.75";
        QTest::newRow("no hours") << QVariant(61.0) << false << "61:00.00";
        QTest::newRow("seconds padded") << QVariant(5.5 / 60.0) << false << "0:05.50";
        // 59.996 s rounds to 60.00, which must raise the minute instead of showing 1:60.00.
        QTest::newRow("carry 1:59.996") << QVariant(1.0 + 59.996 / 60.0) << false << "2:00.00";
        QTest::newRow("carry 1.99999") << QVariant(1.99999) << false << "2:00.00";
        QTest::newRow("no carry 1:59.994") << QVariant(1.0 + 59.994 / 60.0) << false << "1:59.99";
        // The pad is a figure space, as wide as a digit, so one-digit and two-digit minutes line
        // up. The placeholder gets no pad, as the minus infinity row shows.
        QTest::newRow("figure space") << QVariant(1.5) << true << QString(QChar(0x2007)) + "1:30.00";
        QTest::newRow("two digits padded") << QVariant(12.5) << true << "12:30.00";
        // Found by fuzzing: minutes beyond a whole number's range were converted without a check.
        QTest::newRow("1e300") << QVariant(1e300) << false << "--:--.---";
        QTest::newRow("-1e300") << QVariant(-1e300) << false << "--:--.---";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << false << "--:--.---";
        QTest::newRow("minus infinity") << QVariant(-std::numeric_limits<double>::infinity()) << true << "--:--.---";
        // 2^63 is the first value past a signed 64-bit integer. The next row is the double just
        // below it, 2^63 - 1024, and must still be formatted.
        QTest::newRow("2^63 minutes") << QVariant(9223372036854775808.0) << false << "--:--.---";
        QTest::newRow("largest minutes") << QVariant(9223372036854774784.0) << false << "9223372036854774784:00.00";
    }
    void laptime()
    {
        QFETCH(QVariant, minutes);
        QFETCH(bool, pad);
        QFETCH(QString, expected);
        std::optional<double> value;
        if (minutes.isValid())
            value = minutes.toDouble();
        QCOMPARE(format_laptime(value, pad), expected);
        QCOMPARE(Formatters().format_laptime(minutes, pad), expected);
    }

    void utc_millis_data()
    {
        QTest::addColumn<QVariant>("millis");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QVariant() << "--:--:--";
        // Zero counts as no time, not as the start of 1970, which would read 01:00:00 in this
        // zone.
        QTest::newRow("zero") << QVariant(0.0) << "--:--:--";
        QTest::newRow("nan") << QVariant(std::nan("")) << "--:--:--";
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << "--:--:--";
        QTest::newRow("out of range") << QVariant(1e300) << "--:--:--";
        // 2024-01-15 12:00:00 UTC: winter time, UTC+1.
        QTest::newRow("winter") << QVariant(1705320000000.0) << "13:00:00";
        // 2024-07-15 12:00:00 UTC: summer time, UTC+2.
        QTest::newRow("summer") << QVariant(1721044800000.0) << "14:00:00";
        // 2024-03-31 00:59:59 UTC, just before the change, and 01:00:00 UTC, just after.
        QTest::newRow("before the change") << QVariant(1711846799000.0) << "01:59:59";
        QTest::newRow("after the change") << QVariant(1711846800000.0) << "03:00:00";
    }
    void utc_millis()
    {
        QFETCH(QVariant, millis);
        QFETCH(QString, expected);
        QCOMPARE(Formatters().format_utc_millis(millis), expected);
    }

    void autoformat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("five") << 5.0 << "5";
        QTest::newRow("negative half") << -0.5 << "-0.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("two and a half") << 2.5 << "2.5";
        // The sign of a negative zero must not show.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("plus infinity") << std::numeric_limits<double>::infinity() << "+∞";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-∞";
    }
    void autoformat()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(autoformat_number(value), expected);
    }

    void sequencer_staggers_callbacks()
    {
        ManualClock clock;
        QList<double> calls;
        std::vector<std::function<void(double)>> callbacks;
        for (int i = 0; i < 3; ++i)
            callbacks.push_back([&calls](double elapsed) { calls << elapsed; });
        // The callbacks fall due at 0.2, 0.4 and 0.6 s.
        clock_sequencer(callbacks, 0.2, 0.2, &clock);
        clock.advance(0.19);
        QVERIFY(calls.isEmpty());
        clock.advance(0.02);
        QCOMPARE(calls.size(), 1);
        // The clock now stands at 0.61, so this single step passes two due times and both
        // callbacks must run, in order. Each receives its own due time, not the 0.61 the clock has
        // reached.
        clock.advance(0.4);
        QCOMPARE(calls.size(), 3);
        QVERIFY(qAbs(calls[0] - 0.2) < 1e-9);
        QVERIFY(qAbs(calls[1] - 0.4) < 1e-9);
        QVERIFY(qAbs(calls[2] - 0.6) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestFormatters)
#include "tst_formatters.moc"
