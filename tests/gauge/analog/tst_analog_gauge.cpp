// The analog gauge without a window: its scale, needle and text geometry, the visual settings
// and what they may carry, the laps it shows, and its deferred rebuilds on the injected clock.
#include "core/alerts/alert_action.h"
#include "core/timing/clock.h"
#include "core/util/fonts_manager.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/base/gauge_images.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::analog;
using namespace brimla::gauge_testing;

// Drives the gauge through its public methods and its free geometry functions, with no window
// open. The geometry tests feed plain numbers through the functions in the order the gauge would
// need them: tick count, values, angles, labels, top of scale, needle angle. The gauge tests build
// their own AnalogGauge, load settings or laps into it, then read back texts, properties and
// textures. Textures and scale rebuilds appear after m_clock is advanced, so a check made before
// that sees the old state. Slots ending in _data supply the rows for the slot of the same name. An
// expected log message is announced before the call that causes it.
class TestAnalogGauge : public GaugeTestCase
{
    Q_OBJECT


private slots:

    // The columns double as the contract for scale(): min, max, interval, precision and multiplier
    // are the input, while ticks, labels and top are what must come out. Top is the value at the
    // end of the arc and may differ from max, as in the 0..105 by 10 row, where the last tick is
    // 100.
    void scale_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<double>("top");

        QStringList tens;
        for (int v = 0; v <= 100; v += 10)
            tens << QString::number(v);
        QTest::newRow("0..100 by 10") << 0.0 << 100.0 << 10.0 << 0 << 1.0 << 11 << tens << 100.0;
        QTest::newRow("0..105 by 10: top 100") << 0.0 << 105.0 << 10.0 << 0 << 1.0 << 11 << tens << 100.0;
        // More than 20 ticks: the interval widens so the labels span the range up to max.
        QTest::newRow("0..100 by 1 widens to 10") << 0.0 << 100.0 << 1.0 << 0 << 1.0 << 11 << tens << 100.0;
        // A step of 1 would need 1001 ticks, so it widens to 100, which gives 1000 / 100 + 1 = 11
        // ticks.
        QTest::newRow("0..1000 by 1 widens to 100")
            << 0.0 << 1000.0 << 1.0 << 0 << 1.0 << 11
            << QStringList{"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"} << 1000.0;
        // Widening is not limited to powers of ten. It has to land on max: 105 / 7 = 15 steps,
        // hence 16 ticks, whereas a step of 10 would stop at 100 and lose the last 5 units.
        QTest::newRow("0..105 by 1 widens to 7")
            << 0.0 << 105.0 << 1.0 << 0 << 1.0 << 16
            << QStringList{"0",  "7",  "14", "21", "28", "35", "42", "49",
                           "56", "63", "70", "77", "84", "91", "98", "105"}
            << 105.0;
        // 101 is prime, so no whole step between 1 and 101 divides it. The range is cut into 19
        // equal steps of about 5.32, giving 20 ticks. The empty label list tells scale() to skip
        // the label comparison for this row.
        QTest::newRow("0..101 by 1: 19 even steps") << 0.0 << 101.0 << 1.0 << 0 << 1.0 << 20 << QStringList()
                                                    << 101.0;
        // A step larger than the range still leaves two ticks, so there is a start and an end to
        // draw between. Only the first gets a label, and the top is max (5), not the 10 the
        // interval would reach.
        QTest::newRow("interval beyond the range") << 0.0 << 5.0 << 10.0 << 0 << 1.0 << 2 << QStringList{"0"} << 5.0;
        // Precision 0 must not round these labels to whole numbers: the decimals needed by the
        // step of 0.1 win. The next row shows that a larger precision pads them, while zero stays
        // a bare "0".
        QTest::newRow("0..0.5 by 0.1") << 0.0 << 0.5 << 0.1 << 0 << 1.0 << 6
                                       << QStringList{"0", "0.1", "0.2", "0.3", "0.4", "0.5"} << 0.5;
        QTest::newRow("0..0.5 by 0.1, precision 2")
            << 0.0 << 0.5 << 0.1 << 2 << 1.0 << 6 << QStringList{"0", "0.10", "0.20", "0.30", "0.40", "0.50"} << 0.5;
        // The multiplier divides only the printed text, so 10000 reads "10". Tick values and the
        // top stay in channel units, otherwise the needle and the labels would disagree.
        QTest::newRow("multiplier 1000")
            << 0.0 << 10000.0 << 1000.0 << 0 << 1000.0 << 11
            << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << 10000.0;
        QTest::newRow("-50..50 by 25") << -50.0 << 50.0 << 25.0 << 0 << 1.0 << 5
                                       << QStringList{"-50", "-25", "0", "25", "50"} << 50.0;
    }

    void scale()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(int, precision);
        QFETCH(double, multiplier);
        QFETCH(QStringList, labels);
        // The same count feeds the angles and the top below. Values, angles and count belong to
        // one set of min, max and interval, so a change to one of these calls has to be carried
        // through to the others.
        const int n = major_tick_count(min, max, interval);
        QTEST(n, "ticks");
        const QList<double> values = scale_values(min, max, interval);
        const QList<double> angles = major_tick_angles(0, 270, n);
        // The interval passed here is the effective one, after any widening, not the one from the
        // row. For 0..100 by 1 that is 10.
        const QList<ScaleLabel> made =
            scale_labels(values, angles, 270, multiplier, precision, effective_interval(min, max, interval));
        if (!labels.isEmpty())
            QCOMPARE(texts_of(made), labels);
        // There may be fewer labels than ticks but never more: an interval beyond the range leaves
        // its second tick bare.
        QVERIFY(made.size() <= n);
        QTEST(analog::scale_top(true, true, values, n, max), "top");
        // The top of the scale is where the needle meets the end of the arc.
        QCOMPARE(needle_angle(max, min, analog::scale_top(true, true, values, n, max), 0, 270), 270.0);
        // The start of the arc is checked with the same top, so that a top moved by a widened or
        // uneven interval cannot shift min away from angle 0.
        QCOMPARE(needle_angle(min, min, analog::scale_top(true, true, values, n, max), 0, 270), 0.0);
    }

    void angles_and_minor_ticks()
    {
        QCOMPARE(angle_range(-180, 90), 270);
        // The order of the ends does not matter, and the result is a whole number of degrees: a
        // span of 180.5 comes back as 180.
        QCOMPARE(angle_range(90, -90.5), 180);
        // The second argument is the span, not the end angle: three ticks over 180 degrees make
        // two steps of 90 from -90.
        QCOMPARE(major_tick_angles(-90, 180, 3), (QList<double>{-90, 0, 90}));
        // Three major ticks over 90 degrees stand at 0, 45 and 90. Two minor ticks split each gap
        // into three parts of 15, and the angles of the major ticks themselves (45 here) are left
        // out.
        QCOMPARE(minor_tick_angles(0, 90, 3, 2), (QList<double>{15, 30, 60, 75}));
        QVERIFY(minor_tick_angles(0, 90, 3, 0).isEmpty());
        // A full circle: the last angle falls on the first and its label is dropped.
        const QList<double> full = major_tick_angles(-180, 360, 11);
        const QList<ScaleLabel> labels = scale_labels(scale_values(0, 100, 10), full, 360, 1, 0, 10);
        // Eleven ticks over 360 degrees are 36 apart, from -180 to 180, and those two ends are the
        // same point on the dial. Without dropping the last label, "100" would be printed over
        // "0".
        QCOMPARE(labels.size(), 10);
        QCOMPARE(labels.last().text, QStringLiteral("90"));
    }

    // All rows share an arc that starts at -180 and spans 270 degrees, so half the scale is -180 +
    // 135 = -45 and its end is 90.
    void needle_angles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("angle");
        QTest::newRow("min") << 0.0 << 0.0 << 100.0 << -180.0;
        QTest::newRow("mid") << 50.0 << 0.0 << 100.0 << -45.0;
        QTest::newRow("beyond the top stops at the end") << 120.0 << 0.0 << 100.0 << 90.0;
        QTest::newRow("below min stops at the start") << -3.0 << 0.0 << 100.0 << -180.0;
        // A scale narrower than one unit still reaches the end of the arc.
        QTest::newRow("0..0.5 at 0.5") << 0.5 << 0.0 << 0.5 << 90.0;
        QTest::newRow("0..0.5 at 0.25") << 0.25 << 0.0 << 0.5 << -45.0;
        // With min equal to top there is no range to divide by, so the needle has to rest at the
        // start instead of taking an undefined angle.
        QTest::newRow("empty scale") << 3.0 << 3.0 << 3.0 << -180.0;
    }

    void needle_angles()
    {
        QFETCH(double, value);
        QFETCH(double, min);
        QFETCH(double, top);
        QTEST(needle_angle(value, min, top, -180, 270), "angle");
    }

    void drawing_geometry()
    {
        const QPointF c(100, 100);
        // 0 points up, 90 right (upward coordinates).
        QCOMPARE(point_at(c, 10, 0), QPointF(100, 110));
        QVERIFY((point_at(c, 10, 90) - QPointF(110, 100)).manhattanLength() < 1e-9);
        // The numbers after the centre are diameter, angle, offset from the rim and length. The
        // radius is 100, so the tick starts 95 above the centre and runs 20 inwards, to 75 above
        // it.
        const QLineF tick = tick_line(c, 200, 0, 5, 20);
        QCOMPARE(tick.p1(), QPointF(100, 195));
        QCOMPARE(tick.p2(), QPointF(100, 175));
        // The needle's foot is behind the centre with a negative offset; at 90 it points right.
        const QList<QPointF> up = needle_corners(c, QSizeF(10, 50), -5, 0);
        // Corner 0 is the left end of the foot and corner 2 the right end of the tip: a width of
        // 10 gives 95 to 105, and a foot 5 behind the centre puts the tip at 95 + 50 = 145.
        QCOMPARE(up[0], QPointF(95, 95));
        QCOMPARE(up[2], QPointF(105, 145));
        const QList<QPointF> right = needle_corners(c, QSizeF(10, 50), 0, 90);
        // Turning clockwise by 90 carries the right edge of the needle to its lower side, hence y
        // = 95. The tolerance absorbs the rounding of sine and cosine.
        QVERIFY((right[2] - QPointF(150, 95)).manhattanLength() < 1e-9);
        // Central texts: (0.5, 0.5) centres the text on the dial.
        QCOMPARE(central_text_origin(c, 200, QSizeF(40, 20), QPointF(0.5, 0.5)), QPointF(80, 90));
        // The result is the corner of the text box with the smallest coordinates, not its centre:
        // half of 40 x 20 is taken off (100, 100). A larger second fraction moves the text up, as
        // y grows upwards.
        QCOMPARE(central_text_origin(c, 200, QSizeF(40, 20), QPointF(0.5, 0.75)), QPointF(80, 120));
        // Sweep arcs of two laps: the first outermost, the second inside it.
        const SweepGeometry first = sweep_geometry(0, 2, 200, 0.03, 0, false);
        const SweepGeometry second = sweep_geometry(1, 2, 200, 0.03, 0, false);
        QCOMPARE(first.thickness, 3.0);
        // The diameter belongs to the middle of the stroke, so 200 - 3 puts its outer edge on the
        // rim. The second arc is 186 across: its outer edge is at 189 and the inner edge of the
        // first at 194, which keeps the two from touching.
        QCOMPARE(first.diameter, 197.0);
        QCOMPARE(second.diameter, 200 - (2 * 3.0 + 5) - 3.0);
        QCOMPARE(sweep_geometry(0, 1, 40, 0.01, 0, false).thickness, 2.0); // at least 2
        // The minimum size is in pixels.
        QCOMPARE(drawing_size(QSizeF(30, 400)), QSizeF(50, 400));
        QCOMPARE(dial_diameter(QSizeF(10, 10)), 50.0);
        // Textures shrink to fit, keep their aspect and never grow.
        QCOMPARE(fit_within(QSize(100, 400), QSizeF(50, 50)), QSize(12, 50));
        QCOMPARE(fit_within(QSize(10, 10), QSizeF(50, 50)), QSize(10, 10));
        QCOMPARE(fit_within(QSize(100, 100), QSizeF(0.5, 50)), QSize());
    }

    void laps_come_and_go()
    {
        AnalogGauge gauge;
        const SourceRef lap7(7, 42), live = SourceRef::live(42);
        const auto empty_recorded = make_column("RPM", SourceRef(8, 42), {}, 0, 9000);
        const auto empty_live = make_column("RPM", live, {}, 0, 9000, 0, "rpm");
        const auto recorded = make_column("RPM", lap7, {1000, 4000, 8000}, 0, 9000, 1, "rpm", "Car 12");
        // Whether an empty column is taken depends on its source alone: this one and the live one
        // below both hold no samples.
        gauge.add_results({"RPM"}, make_results({empty_recorded}));
        QCOMPARE(gauge.active_laps_count(), 0); // a recorded lap without samples is not shown
        QCOMPARE(gauge.value_text(), QStringLiteral("No data"));
        gauge.add_results({"RPM"}, make_results({empty_live}));
        QCOMPARE(gauge.active_laps_count(), 1); // a live lap is shown at once, at 0
        QCOMPARE(gauge.lap_name(live), QStringLiteral("live : "));
        QCOMPARE(gauge.current_value(live), 0.0);
        gauge.add_results({"RPM"}, make_results({recorded}));
        // Laps are listed in the order they were added, and the refused empty lap has left no
        // entry behind.
        QCOMPARE(gauge.laps_source_ref(), (QList<SourceRef>{live, lap7}));
        QCOMPARE(gauge.lap_name(lap7), QStringLiteral("7 : Car 12"));
        QCOMPARE(gauge.channel_name(), QStringLiteral("RPM"));
        QCOMPARE(gauge.channel_unit(), QStringLiteral("rpm"));
        QCOMPARE(gauge.max_channel_value(), 9000.0);
        QCOMPARE(gauge.precision(), std::optional<int>(1));
        QCOMPARE(gauge.lap_column(lap7).get(), recorded.get()); // by reference

        gauge.update_data_index(lap7, 2);
        QCOMPARE(gauge.current_value(lap7), 8000.0);
        // Two ways to set an index differ in how they fail: update_data_index throws,
        // deliver_data_index returns false. Three samples make 2 the last valid index, and neither
        // failure may disturb the value on show.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, gauge.update_data_index(lap7, 3));
        QVERIFY(!gauge.deliver_data_index(lap7, -1));
        QCOMPARE(gauge.current_value(lap7), 8000.0); // the value shown stays
        // A live column grows in place; the host moves the gauge to its newest index.
        append_samples(empty_live, {100, 200});
        // The column is not added again after growing. This works because the gauge keeps the
        // shared column rather than a copy, so the appended samples are already within its reach.
        gauge.update_data_index(live, 1);
        QCOMPARE(gauge.current_value(live), 200.0);

        // At most four laps.
        for (int lap = 1; lap <= 2; ++lap)
            gauge.add_results({"RPM"}, make_results({make_column("RPM", SourceRef(lap, 42), {1}, 0, 9000)}));
        QCOMPARE(gauge.active_laps_count(), 4);
        // The limit is reported as a critical message, not as an exception, and the extra lap is
        // left out. Qt Test fails the test if an announced message never comes.
        QTest::ignoreMessage(QtCriticalMsg, "AnalogGauge: Exceeded maximum number of needles.");
        gauge.add_results({"RPM"}, make_results({make_column("RPM", SourceRef(3, 42), {1}, 0, 9000)}));
        QCOMPARE(gauge.active_laps_count(), 4);

        // The lap is found by its source; the channel name plays no part, so even a name the gauge
        // does not hold removes it.
        gauge.remove_channel(QStringLiteral("whatever"), lap7);
        QVERIFY(!gauge.laps_source_ref().contains(lap7));
        QCOMPARE(gauge.active_laps_count(), 3);
        gauge.remove_channel(QStringLiteral("RPM"), SourceRef(99, 1)); // never held: ignored
        QCOMPARE(gauge.active_laps_count(), 3);
    }

    void alert_colour_from_the_dashboard_state()
    {
        AnalogGauge gauge;
        const SourceRef lap(7, 42);
        gauge.add_results({"RPM"}, make_results({make_column("RPM", lap, {1, 2})}));
        // Without a dashboard state (the editor's preview) it stays as it is.
        gauge.update_data_index(lap, 0);
        QVERIFY(!gauge.alert_color());
        DashboardState state;
        // Setting the state is followed by an index update before each check, since that is when
        // the gauge is expected to have picked up the colour.
        gauge.set_dashboard_state(&state);
        auto red = std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1});
        auto green = std::make_shared<ColorAlertAction>(QList<double>{0, 1, 0, 1});
        // Alerts on a channel stack up: the latest one shows, and clearing it brings back the one
        // beneath. Clearing names the action as well as the channel, so green can go while red
        // remains.
        state.set_channel_color(QStringLiteral("RPM"), red);
        state.set_channel_color(QStringLiteral("RPM"), green);
        gauge.update_data_index(lap, 1);
        QCOMPARE(gauge.alert_color(), std::optional<Rgba>(Rgba{0, 1, 0, 1}));
        state.clear_channel_color(QStringLiteral("RPM"), green);
        gauge.update_data_index(lap, 0);
        QCOMPARE(gauge.alert_color(), std::optional<Rgba>(Rgba{1, 0, 0, 1}));
        state.clear_channel_color(QStringLiteral("RPM"), red);
        gauge.update_data_index(lap, 1);
        QVERIFY(!gauge.alert_color());
    }

    void central_texts()
    {
        AnalogGauge gauge;
        gauge.setSize(QSizeF(300, 300));
        gauge.set_display_property(QStringLiteral("show_central_value_label"), false);
        // The switch hides values, not the notice that there is nothing to show.
        QCOMPARE(gauge.value_text(), QStringLiteral("No data")); // also when switched off
        gauge.set_display_property(QStringLiteral("show_central_value_label"), true);
        const SourceRef a(7, 42), b(8, 42);
        gauge.add_results({"Oil"}, make_results({make_column("Oil", a, {3.25}, 0, 10, 2, "bar", "[b]Car[/b]")}));
        gauge.update_data_index(a, 0);
        QCOMPARE(gauge.value_text(), QStringLiteral("3.25"));
        QCOMPARE(gauge.name_text(), QStringLiteral("Oil (bar)"));
        gauge.add_results({"Oil"}, make_results({make_column("Oil", b, {1.5}, 0, 10, 2, "bar", "Car 9")}));
        gauge.update_data_index(b, 0);
        // Two laps: value at F / 1.5, name at F / 2.0 (F = 0.08 x 300 = 24), each in its lap's colour;
        // a device name from outside never becomes markup.
        const QString text = gauge.value_text();
        // With one lap the text was plain; from the second on it carries markup, which is why the
        // square brackets of a device name must be escaped as &bl; and &br; from then on.
        QVERIFY2(text.startsWith(QStringLiteral("[size=16][color=")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("]3.25[/color][/size]\n[size=12]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("7 : &bl;b&br;Car&bl;/b&br;")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("]1.50[/color]")), qPrintable(text));
        QCOMPARE(text.count(QLatin1Char('\n')), 4);
        gauge.set_display_property(QStringLiteral("channel_value_multiplier"), 1000);
        gauge.set_display_property(QStringLiteral("show_central_channel_unit"), false);
        // With the unit off, the multiplier still takes a line of its own under the name. It goes
        // away with the name, as the next check shows.
        QCOMPARE(gauge.name_text(), QStringLiteral("Oil\n[size=12]x1000[/size]"));
        gauge.set_display_property(QStringLiteral("show_central_channel_name"), false);
        QCOMPARE(gauge.name_text(), QString());
    }

    // Rows pair an accepted value with near misses in type, length or range. An accepted value
    // must read back unchanged, so no row may rely on clamping or conversion.
    void visual_settings_are_checked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("angle") << "angle_start" << QVariant(-90) << true;
        QTest::newRow("angle as text") << "angle_start" << QVariant("-90") << false;
        QTest::newRow("colour") << "background_color" << QVariant(QVariantList{0.1, 0.2, 0.3, 1}) << true;
        QTest::newRow("colour of three") << "background_color" << QVariant(QVariantList{0.1, 0.2, 0.3}) << false;
        QTest::newRow("minor ticks") << "minor_ticks_count" << QVariant(3) << true;
        QTest::newRow("a billion minor ticks") << "minor_ticks_count" << QVariant(1e9) << false;
        QTest::newRow("multiplier 100") << "channel_value_multiplier" << QVariant(100) << true;
        QTest::newRow("multiplier 7") << "channel_value_multiplier" << QVariant(7) << false;
        QTest::newRow("enormous font") << "label_markers_font_size_pct" << QVariant(500) << false;
        QTest::newRow("alert element") << "channel_alert_element" << QVariant("needle") << true;
        QTest::newRow("unknown alert element") << "channel_alert_element" << QVariant("rim") << false;
        // Five entries in a fixed order: two colours of four parts, a flag and two numbers. A list
        // of the wrong length is refused as a whole.
        QTest::newRow("sweep") << "sweep_line_properties"
                               << QVariant(QVariantList{QVariantList{0, 0, 0, 1}, QVariantList{1, 1, 0, 1}, true, 0.1, 0})
                               << true;
        QTest::newRow("sweep short") << "sweep_line_properties" << QVariant(QVariantList{true}) << false;
        QTest::newRow("a property outside the visual settings")
            << "label_markers_font_name" << QVariant("/etc/passwd") << false;
        QTest::newRow("lap data") << "legacy_mode" << QVariant(true) << false;
    }

    void visual_settings_are_checked()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        AnalogGauge gauge;
        const QVariantMap before = gauge.visual_settings();
        ConfigMap map;
        map.set_value(key, value);
        // A refused value of a known key is logged, whereas an unknown key is skipped silently.
        // Expecting a warning for the latter would fail the test, as it would never arrive.
        if (!accepted && visual_setting_keys().contains(key))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AnalogGauge: Refusing visual setting " + key));
        gauge.load_visual_settings(QVariant::fromValue(map));
        if (accepted) {
            QCOMPARE(gauge.display_property(key), to_plain(value));
        } else {
            // The whole map is compared, so a refusal that changed some other setting would be
            // caught too. The font name and legacy mode are the targets of the last two rows and
            // are checked directly.
            QCOMPARE(gauge.visual_settings(), before);
            QCOMPARE(gauge.label_markers_font_name(), AnalogGauge::DEFAULT_FONT);
            QVERIFY(!gauge.legacy_mode());
        }
    }

    void images_carry_two_layers_and_a_size_cap()
    {
        AnalogGauge gauge;
        gauge.setSize(QSizeF(200, 200));
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        ConfigMap map;
        // The stored form wraps the base64 text of the picture in a further layer. Loading takes
        // that one off, so the property holds the plain base64 of the PNG.
        map.set_value(QStringLiteral("background_encoded_image"), stored_layers(png_base64(picture)));
        gauge.load_visual_settings(QVariant::fromValue(map));
        QCOMPARE(gauge.display_property(QStringLiteral("background_encoded_image")).toString(), png_base64(picture));
        m_clock.advance(0.01); // textures follow on the next frame
        QCOMPARE(gauge.background_texture().size(), QSize(40, 40)); // never enlarged

        // Not base64: refused, the image stays.
        map.set_value(QStringLiteral("background_encoded_image"), QStringLiteral("not base64 at all!"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AnalogGauge: Refusing visual setting background"));
        gauge.load_visual_settings(QVariant::fromValue(map));
        QCOMPARE(gauge.display_property(QStringLiteral("background_encoded_image")).toString(), png_base64(picture));

        // Beyond the size cap: refused before it is decoded.
        map.set_value(QStringLiteral("background_encoded_image"),
                      QString(int((gauge_images::MAX_IMAGE_BYTES / 3 + 8) * 4 * 4 / 3), QLatin1Char('A')));
        // Each base64 layer turns 3 bytes into 4 characters, hence the two factors of 4/3 in the
        // length above; the extra 8 groups of 3 bytes push it past the cap. "A" belongs to the
        // base64 alphabet, so the length is what gets it refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AnalogGauge: Refusing visual setting background"));
        gauge.load_visual_settings(QVariant::fromValue(map));
        QCOMPARE(gauge.display_property(QStringLiteral("background_encoded_image")).toString(), png_base64(picture));

        // A picture too large in pixels gives no texture.
        QString error;
        // One pixel beyond the permitted side is enough. Two rows at one bit per pixel keep the
        // test picture small in memory.
        QVERIFY(!gauge_images::decode_image(png_base64(QImage(gauge_images::MAX_IMAGE_SIDE + 1, 2, QImage::Format_Mono)),
                                            &error));
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));

        // The empty text removes the needle.
        QVERIFY(!gauge.needle_texture().isNull());
        // The map still holds the oversized background. Loading it again would log a refusal that
        // this step does not expect.
        map.clear();
        map.set_value(QStringLiteral("needle_encoded_image"), QString());
        gauge.load_visual_settings(QVariant::fromValue(map));
        m_clock.advance(0.01);
        QVERIFY(gauge.needle_texture().isNull());
    }

    // The digest has to be well formed, 32 lower-case hex digits, but need not match the bytes:
    // the second row is applied although its digest belongs to other data.
    void stored_fonts_data()
    {
        QTest::addColumn<QString>("digest"); // "*" stands for the bytes' own digest
        QTest::addColumn<bool>("applied");
        QTest::newRow("the bytes' digest") << "*" << true;
        QTest::newRow("another valid digest") << "0123456789abcdef0123456789abcdef" << true;
        QTest::newRow("upper case") << "UPPER" << false;
        QTest::newRow("a path") << "../../../../etc/passwd" << false;
        QTest::newRow("too short") << "abc" << false;
    }

    void stored_fonts()
    {
        QFETCH(QString, digest);
        QFETCH(bool, applied);
        QTemporaryDir data;
        // Set before the load, because loading writes the font file. The temporary directory keeps
        // the test out of the real data folder.
        FontsManager::set_data_dir(data.path());
        // A real font is needed, so the test depends on this package path being present on the
        // machine and fails at open() otherwise.
        QFile file(QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        if (digest == QLatin1String("*"))
            digest = md5;
        else if (digest == QLatin1String("UPPER"))
            digest = md5.toUpper();

        AnalogGauge gauge;
        ConfigMap map;
        map.set_value(QStringLiteral("value_markers_encoded_font"), stored_layers(QString::fromLatin1(bytes.toBase64())));
        map.set_value(QStringLiteral("assets_md5_hash"), QVariantMap{{"font", digest}, {"background", ""}});
        if (!applied)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^AnalogGauge: Error setting stored font: "));
        gauge.load_visual_settings(QVariant::fromValue(map));
        if (!applied) {
            QCOMPARE(gauge.label_markers_font_name(), AnalogGauge::DEFAULT_FONT);
            // A refused font must leave nothing on disk, not merely go unused.
            QVERIFY(QDir(data.path() + "/fonts").isEmpty());
            return;
        }
        // The path is the file actually written: named by its bytes, inside the font folder.
        const QString path = gauge.label_markers_font_name();
        // Holds for the mismatched digest as well: the name comes from the MD5 of the bytes, so
        // text in the settings cannot choose the file name or lead out of the folder.
        QCOMPARE(QFileInfo(path).fileName(), md5 + QStringLiteral(".ttf"));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(data.path() + "/fonts").absoluteFilePath());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        FontsManager::set_data_dir(QString());
    }

    void legacy_look_follows_laps_and_range()
    {
        AnalogGauge gauge;
        QSignalSpy legacy(&gauge, &AnalogGauge::legacy_mode_changed);
        ConfigMap config;
        // Visual settings that are present but empty are what turns the legacy look on; compare
        // the next test, where a filled map leaves it off.
        config.child(QStringLiteral("Settings")).set_value(QStringLiteral("visual_settings"), QVariantMap());
        gauge.set_gauge_config(config);
        QVERIFY(gauge.legacy_mode());
        QCOMPARE(legacy.count(), 1);
        gauge.set_legacy_mode(true); // every assignment notifies
        QCOMPARE(legacy.count(), 2);
        QCOMPARE(gauge.display_property(QStringLiteral("angle_start")).toDouble(), -180.0);
        QCOMPARE(gauge.display_property(QStringLiteral("show_needle")).toBool(), false);
        QCOMPARE(gauge.display_property(QStringLiteral("channel_alert_element")).toString(), QStringLiteral("sweep"));
        QCOMPARE(gauge.display_property(QStringLiteral("central_markers_font_size_pct")).toList(),
                 (QVariantList{0.2, 0.08}));
        gauge.add_results({"RPM"}, make_results({make_column("RPM", SourceRef(1, 1), {1}, 0, 8000)}));
        // The interval equals the whole range 0..8000, so the legacy scale has ticks only at its
        // two ends.
        QCOMPARE(gauge.display_property(QStringLiteral("major_ticks_value_interval")).toDouble(), 8000.0);
        gauge.add_results({"RPM"}, make_results({make_column("RPM", SourceRef(2, 1), {1}, 0, 8000)}));
        // A second lap has to share the centre, so the fonts shrink from 0.2 and 0.08 and the
        // offsets and sweep width follow the lap count. These are recomputed as laps arrive, not
        // fixed when the mode is set.
        QCOMPARE(gauge.display_property(QStringLiteral("central_markers_font_size_pct")).toList(),
                 (QVariantList{0.12, 0.07}));
        QCOMPARE(gauge.display_property(QStringLiteral("central_markers_offsets_pct")).toList().first().toList(),
                 (QVariantList{0.75, 0.2}));
        QCOMPARE(gauge.display_property(QStringLiteral("sweep_line_properties")).toList().at(3).toDouble(), 0.26);
        // Lists compare in order, and a QVariantMap returns its keys sorted, so
        // visual_setting_keys() has to stay sorted and complete.
        QCOMPARE(gauge.legacy_mode_visual_settings().keys(), visual_setting_keys());
    }

    void configuration_with_visual_settings()
    {
        AnalogGauge gauge;
        ConfigMap config;
        QVariantMap visual{{"angle_start", -135}, {"angle_end", 135}, {"no_such_key", 1}};
        config.child(QStringLiteral("Settings")).set_value(QStringLiteral("visual_settings"), visual);
        gauge.set_gauge_config(config);
        QVERIFY(!gauge.legacy_mode());
        QCOMPARE(gauge.display_property(QStringLiteral("angle_start")).toDouble(), -135.0);
        QCOMPARE(gauge.display_property(QStringLiteral("angle_end")).toDouble(), 135.0);
        // Settings the map does not mention keep their value instead of being reset, and the
        // unknown key adds no entry to the 38.
        QCOMPARE(gauge.display_property(QStringLiteral("minor_ticks_count")).toInt(), 4); // kept
        QCOMPARE(gauge.visual_settings().size(), 38);
    }

    void rebuilds_are_deferred_on_the_clock()
    {
        AnalogGauge gauge;
        QSignalSpy rebuilt(&gauge, &AnalogGauge::scale_rebuilt);
        // In its first 2.5 s each change re-arms the rebuild 0.25 s ahead.
        m_clock.advance(0.2);
        gauge.set_display_property(QStringLiteral("minor_ticks_count"), 2);
        m_clock.advance(0.2);
        gauge.set_display_property(QStringLiteral("minor_ticks_count"), 3);
        m_clock.advance(0.2);
        // The changes fall at 0.2 and 0.4 s, so the rebuild moves to 0.45 and then to 0.65. At 0.6
        // it is still pending; 0.06 later it has run once for both.
        QCOMPARE(rebuilt.count(), 0);
        m_clock.advance(0.06);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(gauge.major_ticks_count(), 11);
        // Loaded: a change is rebuilt before the next frame, several changes once.
        m_clock.advance(2.0);
        QVERIFY(gauge.loaded());
        gauge.add_results({"RPM"}, make_results({make_column("RPM", SourceRef(1, 1), {1}, 0, 50)}));
        gauge.set_display_property(QStringLiteral("major_ticks_value_interval"), 5);
        QCOMPARE(rebuilt.count(), 1);
        // Advancing by nothing still runs work that is already due, which is how the coalesced
        // rebuild is triggered without time passing.
        m_clock.advance(0);
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(gauge.major_ticks_count(), 11);
        // The tick count alone proves little, as 50 / 5 + 1 is 11 just like before. The last label
        // shows that the new range was used.
        QCOMPARE(gauge.labels().last().text, QStringLiteral("50"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that the meta-object is missing at link time.
QTEST_MAIN(TestAnalogGauge)
#include "tst_analog_gauge.moc"
