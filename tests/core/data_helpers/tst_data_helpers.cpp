#include "core/platform/aspect_ratio.h"
#include "core/platform/ordered_set.h"
#include "core/util/checked_integer.h"
#include "core/util/histogram.h"
#include "core/util/series_util.h"
#include "core/util/time_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace brimla;

using DoubleList = QList<double>;
using IntList = QList<int>;

class TestDataHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The integer a double names in each type, or "none": cut toward zero, refused outside the
    // type's range and for NaN and infinities.
    void checked_integer_table_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("int64");
        QTest::addColumn<QString>("int32");
        QTest::addColumn<QString>("uint64");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << "0" << "0" << "0";
        QTest::newRow("minus zero") << -0.0 << "0" << "0" << "0";
        QTest::newRow("fraction cut toward zero") << 41.9 << "41" << "41" << "41";
        QTest::newRow("negative fraction") << -41.9 << "-41" << "-41" << "none";
        QTest::newRow("just below zero") << -0.5 << "0" << "0" << "0";
        QTest::newRow("largest int32") << 2147483647.0 << "2147483647" << "2147483647" << "2147483647";
        QTest::newRow("2^31") << 2147483648.0 << "2147483648" << "none" << "2147483648";
        QTest::newRow("smallest int32") << -2147483648.0 << "-2147483648" << "-2147483648" << "none";
        QTest::newRow("below int32") << -2147483649.0 << "-2147483649" << "none" << "none";
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << "9007199254740994" << "none" << "9007199254740994";
        QTest::newRow("largest double below 2^63") << 9223372036854774784.0 << "9223372036854774784" << "none"
                                                    << "9223372036854774784";
        QTest::newRow("2^63") << 9223372036854775808.0 << "none" << "none" << "9223372036854775808";
        QTest::newRow("-2^63") << -9223372036854775808.0 << "-9223372036854775808" << "none" << "none";
        QTest::newRow("below -2^63") << -9223372036854777856.0 << "none" << "none" << "none";
        QTest::newRow("2^64") << 18446744073709551616.0 << "none" << "none" << "none";
        QTest::newRow("1e300") << 1e300 << "none" << "none" << "none";
        QTest::newRow("-1e300") << -1e300 << "none" << "none" << "none";
        QTest::newRow("infinity") << inf << "none" << "none" << "none";
        QTest::newRow("minus infinity") << -inf << "none" << "none" << "none";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "none" << "none" << "none";
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "0" << "0" << "0";
    }

    void checked_integer_table()
    {
        QFETCH(double, value);
        QFETCH(QString, int64);
        QFETCH(QString, int32);
        QFETCH(QString, uint64);
        const auto text = [](const auto &n) { return n ? QString::number(*n) : QStringLiteral("none"); };
        QCOMPARE(text(checked_integer<qint64>(value)), int64);
        QCOMPARE(text(checked_integer<int>(value)), int32);
        QCOMPARE(text(checked_integer<quint64>(value)), uint64);
    }

    void ema_filter_table_data()
    {
        QTest::addColumn<DoubleList>("values");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<DoubleList>("expected");
        QTest::newRow("window 2") << DoubleList{10, 20, 30, 40} << 0.5 << DoubleList{10, 15, 22.5, 31.25};
        QTest::newRow("alpha 1 is identity") << DoubleList{3, -1, 7} << 1.0 << DoubleList{3, -1, 7};
        QTest::newRow("alpha 0.3 window 4") << DoubleList{4, 4, 4, 4, 8} << 0.3 << DoubleList{4, 4, 4, 4, 5};
        QTest::newRow("alpha 0 window 10000 is a running mean")
            << DoubleList{1, 2, 3, 4, 5} << 0.0 << DoubleList{1, 1.5, 2, 2.5, 3};
        QTest::newRow("empty") << DoubleList{} << 0.5 << DoubleList{};
    }
    void ema_filter_table()
    {
        QFETCH(DoubleList, values);
        QFETCH(double, alpha);
        QFETCH(DoubleList, expected);
        QCOMPARE(ema_filter(values, alpha), expected);
    }

    void histogram_generate_data()
    {
        QTest::addColumn<DoubleList>("values");
        QTest::addColumn<int>("bins");
        QTest::addColumn<IntList>("counts");
        QTest::addColumn<DoubleList>("maxes");
        QTest::newRow("four values three bins") << DoubleList{1, 2, 3, 4} << 3 << IntList{1, 1, 2} << DoubleList{2, 3, 4};
        QTest::newRow("equal values land in last bin") << DoubleList{5, 5, 5, 5, 5} << 3 << IntList{0, 0, 5}
                                                       << DoubleList{5, 5, 5};
        QTest::newRow("unsorted") << DoubleList{10, 0, 5, 7.5, 2.5} << 4 << IntList{1, 1, 1, 2}
                                  << DoubleList{2.5, 5, 7.5, 10};
    }
    void histogram_generate()
    {
        QFETCH(DoubleList, values);
        QFETCH(int, bins);
        QFETCH(IntList, counts);
        QFETCH(DoubleList, maxes);
        Histogram h;
        const auto result = h.generate_histogram(values, bins);
        QVERIFY(result);
        QCOMPARE(result->first, counts);
        QCOMPARE(result->second, maxes);
        QCOMPARE(h.bin_counts(), counts);
    }

    void histogram_incremental()
    {
        Histogram h;
        QVERIFY(!h.generate_histogram({}, 3));
        QVERIFY(h.bin_counts().isEmpty());
        QVERIFY_THROWS_EXCEPTION(HistogramException, h.append_histogram(1.0));

        h.generate_histogram({1, 2, 3, 4}, 3);
        QCOMPARE(h.append_histogram(100).first, (IntList{1, 1, 3}));
        QCOMPARE(h.remove_histogram(1.5).first, (IntList{0, 1, 3}));
        try {
            h.append_histogram(0.5);
            QFAIL("no exception");
        } catch (const HistogramException &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Histogram value out of range: 0.5 min, max: 1,2"));
        }
        QCOMPARE(h.bin_counts(), (IntList{0, 1, 3}));
        QCOMPARE(h.select_bin(2.0), 1);
        QCOMPARE(h.select_bin(3.999), 2);
    }

    void remove_decreasing()
    {
        DoubleList l{1, 3, 2, 4, 0, 5};
        QCOMPARE(remove_decreasing_numbers(l), (DoubleList{1, 3, 4, 5}));
        DoubleList eq{2, 2, 1, 2};
        QCOMPARE(remove_decreasing_numbers(eq), (DoubleList{2, 2, 2}));
        QCOMPARE(round_down_to_even(5.5), 4LL);
        QCOMPARE(round_down_to_even(-1), -2LL);
        QCOMPARE(round_up_to_even(5.5), 6LL);
        QCOMPARE(round_up_to_even(4), 4LL);
    }

    void ordered_set()
    {
        OrderedSet<QString> s{"b", "a", "b", "c"};
        QCOMPARE(s.members(), (QStringList{"b", "a", "c"}));
        s.add("a");
        QCOMPARE(s.size(), 3);
        QVERIFY(!s.remove("zz"));
        s.discard("zz");
        QVERIFY(s.remove("a"));
        QCOMPARE(s.to_string(), QStringLiteral("OrderedSet(['b', 'c'])"));
        s.add("a");
        s.sort();
        QCOMPARE(s.members(), (QStringList{"a", "b", "c"}));
        OrderedSet<int> n(QList<int>{1, 2, 3}, [](int a, int b) { return a > b; });
        n.sort();
        QCOMPARE(n.to_string(), QStringLiteral("OrderedSet([3, 2, 1])"));
        QVERIFY(n.contains(2));
    }

    void aspect_ratio_closest_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full hd") << 1920.0 << 1080.0 << "16:9";
        QTest::newRow("portrait hd") << 1080.0 << 1920.0 << "9:16";
        QTest::newRow("square prefers 3:4") << 1000.0 << 1000.0 << "3:4";
        QTest::newRow("4:3") << 1024.0 << 768.0 << "4:3";
        QTest::newRow("very wide") << 4000.0 << 100.0 << "16:9";
    }
    void aspect_ratio_closest()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QString, expected);
        QCOMPARE(aspect_ratio_string(find_closest_by_dimensions(w, h)), expected);
    }

    void aspect_ratio_texts()
    {
        QCOMPARE(aspect_ratio_display_name(AspectRatio::LANDSCAPE_16_9), QStringLiteral("16:9 (horizontal)"));
        QCOMPARE(aspect_ratio_display_name(AspectRatio::PORTRAIT_3_4), QStringLiteral("3:4 (vertical)"));
        QCOMPARE(aspect_ratio_display_name(AspectRatio::UNCONSTRAINED), QStringLiteral("unconstrained"));
        QVERIFY(!aspect_ratio_tuple(AspectRatio::UNCONSTRAINED));
        QCOMPARE(aspect_ratio_from_string("9:16"), std::optional(AspectRatio::PORTRAIT_9_16));
        QString error;
        QVERIFY(!aspect_ratio_from_string("2:1", &error));
        QCOMPARE(error, QStringLiteral("No AspectRatio matches the value: '2:1'"));
    }

    void time_to_epoch_table_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // -1: unreadable
        QTest::newRow("plain") << "1970-01-02T00:00:00" << qint64(86400);
        QTest::newRow("half second and Z") << "1970-01-02T00:00:00.5Z" << qint64(86400);
        QTest::newRow("milliseconds") << "2024-05-01T12:30:15.123Z" << qint64(1714566615);
        QTest::newRow("microseconds") << "2024-05-01T12:30:15.123456" << qint64(1714566615);
        QTest::newRow("date only") << "2024-05-01" << qint64(-1);
        QTest::newRow("garbage") << "yesterday" << qint64(-1);
        QTest::newRow("bad month") << "2024-13-01T00:00:00Z" << qint64(-1);
        QTest::newRow("offset") << "2024-05-01T12:30:15+02:00" << qint64(-1);
    }
    void time_to_epoch_table()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        const std::optional<qint64> epoch = time_to_epoch(text);
        QCOMPARE(epoch.value_or(-1), expected);
    }

    void epoch_round_trip()
    {
        QCOMPARE(epoch_to_time(86400), QStringLiteral("1970-01-02T00:00:00Z"));
        QCOMPARE(time_to_epoch(epoch_to_time(1714566615)).value(), qint64(1714566615));
    }

    void local_date()
    {
        QCOMPARE(format_iso8601_to_local_date(""), QString());
        QCOMPARE(format_iso8601_to_local_date("2024-05-01T23:30:15Z"), QStringLiteral("5/1/24"));
        QCOMPARE(format_iso8601_to_local_date("2024-05-01T23:30:15.250Z"), QStringLiteral("5/1/24"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^format_iso8601_to_local_date: Could not read"));
        QCOMPARE(format_iso8601_to_local_date("not a time"), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^format_iso8601_to_local_date: Could not read"));
        QCOMPARE(format_iso8601_to_local_date("2024-05-01T23:30:15"), QString());
    }

    void friendly_time_ago_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("now") << qint64(0) << "Just now";
        QTest::newRow("59 s") << qint64(59) << "Just now";
        QTest::newRow("one minute") << qint64(60) << "1 min ago";
        QTest::newRow("90 s floors") << qint64(90) << "1 mins ago";
        QTest::newRow("59.9 min floors") << qint64(3599) << "59 mins ago";
        QTest::newRow("one hour") << qint64(3600) << "1 hour 0 min ago";
        QTest::newRow("1 h 36 min") << qint64(5760) << "1 hours 36 mins ago";
        QTest::newRow("1 h 36.5 min") << qint64(5790) << "1 hours 36 mins ago";
        QTest::newRow("23 h 59 min") << qint64(86399) << "23 hours 59 mins ago";
    }
    void friendly_time_ago()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1714566615, QTimeZone::utc());
        QCOMPARE(friendly_format_time_ago(now.addSecs(-seconds), now), expected);
    }

    void friendly_time_ago_day_uses_locale()
    {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1714566615, QTimeZone::utc());
        const QDateTime then = now.addDays(-2);
        QCOMPARE(friendly_format_time_ago(then, now), format_time(then));
        QVERIFY(!format_time(then).isEmpty());
        QVERIFY(!format_date(then).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataHelpers)
#include "tst_data_helpers.moc"
