// Numbers from a gauge's configuration or a preset become tick counts, label texts and
// precisions only through the checked conversion: a scale of any size keeps its labels, and
// a value beyond a whole number's range never reaches a plain conversion.
#include "core/timing/clock.h"
#include "gauge/analog/analog_geometry.h"
#include "gauge/base/base_gauge.h"
#include "gauge/linear/linear_geometry.h"

#include <QtTest>

using namespace brimla;

class TestGaugeNumbers : public QObject
{
    Q_OBJECT

private slots:
    void scales_of_any_size_keep_their_labels_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("0..100 by 10") << 0.0 << 100.0 << 10.0 << "0" << "100";
        // Found by fuzzing: beyond 9.2e17 the step count overflowed and the dial lost its labels.
        QTest::newRow("0..1e18 by 0.1") << 0.0 << 1e18 << 0.1 << "0" << "1000000000000000000";
        QTest::newRow("0..9.3e18 by 1") << 0.0 << 9.3e18 << 1.0 << "0" << "9.3e+18";
        QTest::newRow("0..1e19 by 1e18") << 0.0 << 1e19 << 1e18 << "0" << "1e+19";
        QTest::newRow("-1e300..1e300 by 1") << -1e300 << 1e300 << 1.0 << "-1e+300" << "1e+300";
    }

    void scales_of_any_size_keep_their_labels()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The analog dial.
        const int n = analog::major_tick_count(min, max, interval);
        QVERIFY(n >= 2 && n <= analog::MAX_MAJOR_TICKS_COUNT);
        const QList<double> values = analog::scale_values(min, max, interval);
        QVERIFY2(values.size() >= 2, qPrintable(QString::number(values.size())));
        const QList<analog::ScaleLabel> labels =
            analog::scale_labels(values, analog::major_tick_angles(0, 270, n), 270, 1, 0,
                                 analog::effective_interval(min, max, interval));
        QCOMPARE(labels.size(), n);
        QCOMPARE(labels.first().text, first);
        QCOMPARE(labels.last().text, last);
        // The linear bar.
        const linear::Scale scale = linear::build_scale(min, max, interval, 4, 1, 0, 400, 2, false);
        QVERIFY(scale.labels.size() >= 2);
        QCOMPARE(scale.labels.first().text, first);
        QCOMPARE(scale.labels.last().text, last);
        QVERIFY(scale.major_x.size() <= analog::MAX_MAJOR_TICKS_COUNT);
    }

    void whole_labels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("analog");
        QTest::addColumn<QString>("linear");
        QTest::newRow("small") << 42.0 << "42" << "42";
        QTest::newRow("negative") << -7.0 << "-7" << "-7";
        QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992" << "9007199254740992";
        QTest::newRow("just below 2^63") << 9223372036854774784.0 << "9223372036854774784" << "9223372036854774784";
        QTest::newRow("2^63") << 9223372036854775808.0 << "9223372036854776000" << "9223372036854776000";
        QTest::newRow("-2^64") << -18446744073709551616.0 << "-18446744073709552000" << "-18446744073709552000";
        QTest::newRow("1e300") << 1e300 << "1e+300" << "1e+300";
    }

    void whole_labels()
    {
        QFETCH(double, value);
        QFETCH(QString, analog);
        QFETCH(QString, linear);
        QCOMPARE(analog::label_text(value, 1, 0, 1), analog);
        QCOMPARE(linear::label_text(value, 1, 0), linear);
    }

    // A precision from outside beyond an int is refused with a log line; the earlier one stays.
    void precision_beyond_an_int_is_refused()
    {
        ManualClock clock;
        BaseGauge gauge;
        gauge.set_precision_variant(3);
        QCOMPARE(gauge.precision_variant(), QVariant(3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^BaseGauge: Ignoring a precision beyond"));
        gauge.set_precision_variant(1e300);
        QCOMPARE(gauge.precision_variant(), QVariant(3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^BaseGauge: Ignoring a precision beyond"));
        gauge.set_precision_variant(-std::numeric_limits<double>::infinity());
        QCOMPARE(gauge.precision_variant(), QVariant(3));
    }
};

QTEST_MAIN(TestGaugeNumbers)
#include "tst_gauge_numbers.moc"
