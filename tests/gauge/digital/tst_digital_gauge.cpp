// The digital gauge without a window: its grid and text geometry, the elements it gives each
// lap (the live stream included), the value text with its text-value rules and colours, the
// visual settings and what they may carry, the legacy look and the outline's gaps.
#include "core/alerts/alert_action.h"
#include "core/timing/clock.h"
#include "gauge/base/gauge_images.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QBuffer>
#include <QImage>
#include <QPainterPath>
#include <QtTest>

using namespace brimla;
using namespace brimla::digital;
using namespace brimla::gauge_testing;

namespace {

// Colours go into the visual settings as a list of four doubles, while the gauge hands them back
// as an Rgba, so tests write colours with this helper and compare against Rgba values.
QVariantList rgba(double r, double g, double b, double a) { return QVariantList{r, g, b, a}; }

// An empty visual map or rule list leaves its key out of the config instead of storing an empty
// value. That matters for the visual settings: a gauge whose config has none is in legacy mode, so
// a test of the other look must pass at least one setting, often just show_outline.
ConfigMap config_with(const QVariantMap &visual, const QVariantList &rules = {}, int precision = -1)
{
    ConfigMap config;
    config.set_value(QStringLiteral("Gauge Type"), QStringLiteral("Digital"));
    if (!visual.isEmpty())
        config.child(QStringLiteral("Settings")).set_value(QStringLiteral("visual_settings"), visual);
    if (!rules.isEmpty())
        config.child(QStringLiteral("Text Values")).set_value(QStringLiteral("comparison_rules"), rules);
    // Zero is a real precision, so -1 stands for no override. The override is filed under the
    // channel name RPM and has no effect on a column with another name.
    if (precision >= 0) {
        QVariantMap overrides{{"RPM", QVariantMap{{"precision", precision}}}};
        config.child(QStringLiteral("Channel")).set_value(QStringLiteral("overrides"), overrides);
    }
    return config;
}

// The key is text and not a number, which lets the rule tests show that matching is done on the
// formatted value.
QVariantMap rule(const QString &key, const QString &value)
{
    return {{"comparator", "="}, {"key", key}, {"value", value}};
}

} // namespace

// A typical test builds a gauge with make_gauge, hands it samples with deliver, moves it to a
// sample with update_data_index and then reads the element. Delivering comes first because an
// index is checked against the samples the lap holds. Slots ending in _data supply the rows for
// the test of the same name, and time passes only when a test advances m_clock.
class TestDigitalGauge : public GaugeTestCase
{
    Q_OBJECT

    ColorSequence m_sequence;
    // The three sources share the second number, 42, so the gauge has to tell them apart by lap
    // number or by being live. A mix-up would show as one lap's value in another's element.
    const SourceRef m_lap7{7, 42};
    const SourceRef m_lap8{8, 42};
    const SourceRef m_live = SourceRef::live(42);

    // The 400 by 200 size is the base of the worked numbers in the later tests: the smaller side
    // is 200, so a radius or outline given as a fraction is a fraction of 200.
    std::unique_ptr<DigitalGauge> make_gauge(const ConfigMap &config = ConfigMap())
    {
        auto gauge = std::make_unique<DigitalGauge>();
        gauge->setSize(QSizeF(400, 200));
        gauge->set_gauge_config(config);
        // The gauge is given a pointer to the fixture's member. Each test holds its gauge in a
        // local, so the sequence outlives it.
        gauge->set_color_sequence(&m_sequence);
        return gauge;
    }

    // Makes one column for one lap, with 0 to 9000 as its range. With precision 0 a sample of 1200
    // reads "1200". It does not move the index, so a test that expects a number in the value text
    // must call update_data_index afterwards.
    void deliver(DigitalGauge &gauge, const SourceRef &lap, const std::vector<double> &values, int precision = 0,
                 const QString &units = QStringLiteral("rpm"))
    {
        gauge.add_results({"RPM"}, make_results({make_column("RPM", lap, values, 0, 9000, precision, units, "Car")}));
    }

private slots:

    void grid_cells_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<QRectF>>("cells");
        const QSizeF size(410, 210);
        // A single cell takes the whole gauge although the grid allows four. The grid's columns
        // and rows are limits, not a fixed division.
        QTest::newRow("one fills the gauge") << 1 << 2 << 2 << QList<QRectF>{{0, 0, 410, 210}};
        // The gap of 10 is taken off before the width is divided: (410 - 10) / 2 = 200, and the
        // second cell starts at 200 + 10 = 210. With one row in use the height stays 210.
        QTest::newRow("two of 2x2 side by side")
            << 2 << 2 << 2 << QList<QRectF>{{0, 0, 200, 210}, {210, 0, 200, 210}};
        // The second row makes the height (210 - 10) / 2 = 100. The lone third cell keeps the
        // column width of 200 and does not stretch across the row.
        QTest::newRow("three of 2x2") << 3 << 2 << 2
                                      << QList<QRectF>{{0, 0, 200, 100}, {210, 0, 200, 100}, {0, 110, 200, 100}};
        // Only the two rows in use share the height, so each is 100 high, not a quarter of the
        // gauge.
        QTest::newRow("two of 1x4 stacked") << 2 << 1 << 4 << QList<QRectF>{{0, 0, 410, 100}, {0, 110, 410, 100}};
        // Three of the four columns are in use, with two gaps between them: (410 - 20) / 3 = 130.
        QTest::newRow("three of 4x1 in one row")
            << 3 << 4 << 1 << QList<QRectF>{{0, 0, 130, 210}, {140, 0, 130, 210}, {280, 0, 130, 210}};
    }

    void grid_cells()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, rows);
        // The size must match the one the expected cells were worked out for. A lone cell is asked
        // for with gap 0, several with gap 10.
        QTEST(digital::grid_cells(count, columns, rows, QSizeF(410, 210), count > 1 ? 10.0 : 0.0), "cells");
    }

    void label_texts_data()
    {
        QTest::addColumn<QString>("name_position");
        QTest::addColumn<QString>("unit_position");
        QTest::addColumn<bool>("show_name");
        QTest::addColumn<bool>("show_unit");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("bottom");
        // When name and unit share a side they are joined by " / ", name first. The other side is
        // then an empty text.
        QTest::newRow("both at the bottom") << "bottom" << "bottom" << true << true << "" << "RPM / rpm";
        QTest::newRow("both at the top") << "top" << "top" << true << true << "RPM / rpm" << "";
        QTest::newRow("name off: the unit alone") << "bottom" << "bottom" << false << true << "" << "rpm";
        QTest::newRow("apart: no separator") << "top" << "bottom" << true << true << "RPM" << "rpm";
        QTest::newRow("unit off") << "bottom" << "top" << true << false << "" << "RPM";
    }

    void label_texts()
    {
        QFETCH(QString, name_position);
        QFETCH(QString, unit_position);
        QFETCH(bool, show_name);
        QFETCH(bool, show_unit);
        // The four settings come from the row, while the texts "RPM" and "rpm" come from the
        // column that deliver makes.
        auto gauge = make_gauge(config_with({{"channel_name_position", name_position},
                                             {"channel_unit_position", unit_position},
                                             {"show_channel_name", show_name},
                                             {"show_channel_unit", show_unit}}));
        deliver(*gauge, m_lap7, {1000});
        // The labels are read without moving the index first: they depend on the delivered column,
        // not on a current sample.
        DigitalGaugeElement *element = gauge->elements().first();
        QTEST(element->top_text(), "top");
        QTEST(element->bottom_text(), "bottom");
    }

    void without_a_lap_the_element_reads_no_data_text()
    {
        // The three label colours are given as green, black and black, so a green value text can
        // only come from the first entry.
        auto gauge = make_gauge(config_with({{"channel_labels_colors", QVariantList{rgba(0, 1, 0, 1), rgba(0, 0, 0, 1),
                                                                                   rgba(0, 0, 0, 1)}}}));
        // The gauge has one element before any results arrive. The first lap later takes it over,
        // so elements_count is 1 and not 0 on an empty gauge.
        QCOMPARE(gauge->elements_count(), 1);
        DigitalGaugeElement *element = gauge->elements().first();
        QCOMPARE(element->value_text(), QStringLiteral("No data"));
        QVERIFY(element->is_single_element());
        QCOMPARE(element->value_color(), (Rgba{0, 1, 0, 1}));
        // The legacy look: black or white for contrast with the background.
        auto legacy = make_gauge();
        QVERIFY(legacy->legacy_mode());
        QCOMPARE(legacy->elements().first()->value_text(), QStringLiteral("No data"));
        // The background is changed on a gauge that already has its element, and the text colour
        // must follow at once: black on 0.9, 0.9, 0.8 and white on 0.1, 0.1, 0.3.
        legacy->set_legacy_background_color({0.9, 0.9, 0.8, 1});
        QCOMPARE(legacy->elements().first()->value_color(), (Rgba{0, 0, 0, 1}));
        legacy->set_legacy_background_color({0.1, 0.1, 0.3, 1});
        QCOMPARE(legacy->elements().first()->value_color(), (Rgba{1, 1, 1, 1}));
    }

    void text_value_rules_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("sample");
        QTest::addColumn<QString>("shown");
        QTest::newRow("precision 0: 1.0 reads as the rule's text") << 0 << 1.0 << "N";
        QTest::newRow("precision 0: 2 has no rule") << 0 << 2.0 << "2";
        // With precision 1 the sample is formatted as "1.0", which is a different text from the
        // key "1", so the number is shown. With precision 0 the same sample becomes "1" and the
        // rule turns it into "N".
        QTest::newRow("precision 1: 1.0 does not match the key 1") << 1 << 1.0 << "1.0";
        QTest::newRow("a later rule of the same key wins") << 0 << 3.0 << "R";
    }

    void text_value_rules()
    {
        QFETCH(int, precision);
        QFETCH(double, sample);
        // The precision under test goes in through the channel override, while deliver keeps its
        // default of 0 for the column. The row that expects "1.0" therefore also shows that the
        // override wins over the column's own precision.
        auto gauge = make_gauge(config_with({{"show_outline", false}},
                                            {rule("1", "N"), rule("3", "Three"), rule("3", "R")}, precision));
        // The rules are already in place after the config is set, before any samples arrive.
        QCOMPARE(gauge->comparison_rules().value("1"), QStringLiteral("N"));
        // The leading 0 makes the index matter: if the gauge stayed on the first sample it would
        // show "0" instead of the expected text.
        deliver(*gauge, m_lap7, {0, sample});
        gauge->update_data_index(m_lap7, 1);
        QTEST(gauge->elements().first()->value_text(), "shown");
    }

    void every_lap_has_its_own_element()
    {
        // A 2 by 2 grid has room for four elements, so the two recorded laps and the live stream
        // fit without a refusal.
        auto gauge = make_gauge(config_with({{"gauge_grouping_layout", QVariantList{2, 2}}}));
        deliver(*gauge, m_lap7, {1000, 1100, 1200});
        DigitalGaugeElement *first = gauge->elements().first();
        QCOMPARE(gauge->element_for(m_lap7), first); // the first lap takes the initial element
        deliver(*gauge, m_lap8, {2000, 2100});
        QCOMPARE(gauge->elements_count(), 2);
        QCOMPARE(gauge->grid_children().first(), gauge->element_for(m_lap8)); // the newest first

        // Two laps: each value in its lap's colour.
        gauge->update_data_index(m_lap7, 2);
        // Each lap has its own index: lap 7 goes to its third sample and lap 8 to its second, and
        // neither call may disturb the other's text.
        gauge->update_data_index(m_lap8, 1);
        QCOMPARE(gauge->element_for(m_lap7)->value_text(), QStringLiteral("1200"));
        QCOMPARE(gauge->element_for(m_lap8)->value_text(), QStringLiteral("2100"));
        QCOMPARE(gauge->element_for(m_lap7)->value_color(), m_sequence.get_color(BaseGauge::lap_color_key(m_lap7)));
        QCOMPARE(gauge->element_for(m_lap8)->value_color(), m_sequence.get_color(BaseGauge::lap_color_key(m_lap8)));
        QVERIFY(!gauge->element_for(m_lap7)->is_single_element());

        // The live stream arrives while recorded laps hold elements: a third element, and the
        // recorded laps keep theirs.
        const ChannelDataPtr live = make_column("RPM", m_live, {}, 0, 9000, 0, "rpm", "Car");
        // The live column is still empty here and gets an element all the same, unlike a recorded
        // lap without samples. The test keeps the pointer so that samples added later reach the
        // column the gauge was given.
        gauge->add_results({"RPM"}, make_results({live}));
        QCOMPARE(gauge->elements_count(), 3);
        DigitalGaugeElement *live_element = gauge->element_for(m_live);
        QVERIFY(live_element);
        QVERIFY(live_element != gauge->element_for(m_lap7) && live_element != gauge->element_for(m_lap8));
        for (double v : {5000.0, 5100.0, 5200.0}) {
            // The sample is appended before the index moves. In the other order the index would
            // lie one past the end, which update_data_index answers with an exception. After the
            // third append the size is 3, the index 2 and the value 5200.
            append_samples(live, {v});
            gauge->update_data_index(m_live, int(live->values.size()) - 1);
        }
        QCOMPARE(live_element->value_text(), QStringLiteral("5200"));
        QCOMPARE(gauge->element_for(m_lap7)->value_text(), QStringLiteral("1200"));
        QCOMPARE(gauge->element_for(m_lap8)->value_text(), QStringLiteral("2100"));
        // Lap 8 still has exactly its two samples, so the three live ones did not leak into its
        // data.
        QCOMPARE(gauge->element_for(m_lap8)->channel_values()->values.size(), std::size_t(2));

        // The same lap again keeps its element; removing the live stream takes only its element.
        deliver(*gauge, m_lap7, {1000, 1100, 1300});
        // A second delivery for lap 7 replaces its data in place, so the count stays at 3. A
        // repeated lap must not use up another grid cell.
        QCOMPARE(gauge->elements_count(), 3);
        gauge->remove_channel("RPM", m_live);
        QCOMPARE(gauge->elements_count(), 2);
        QVERIFY(!gauge->element_for(m_live));
        QCOMPARE(gauge->element_for(m_lap8)->value_text(), QStringLiteral("2100"));
        // A lap never shown is ignored.
        gauge->remove_channel("RPM", SourceRef(99, 42));
        QCOMPARE(gauge->elements_count(), 2);
    }

    // The reverse order of arrival from the test above: an empty live column comes to a gauge with
    // no laps and must take over the waiting element instead of adding a second.
    void live_stream_first_takes_the_initial_element()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        const ChannelDataPtr live = make_column("RPM", m_live, {}, 0, 9000, 0, "rpm", "Car");
        gauge->add_results({"RPM"}, make_results({live}));
        QCOMPARE(gauge->elements_count(), 1);
        QCOMPARE(gauge->element_for(m_live), gauge->elements().first());
        // Then a recorded lap: an element of its own; the live one goes on.
        deliver(*gauge, m_lap7, {1500});
        QCOMPARE(gauge->elements_count(), 2);
        append_samples(live, {4000});
        // Index 0 is valid only because the append just before gave the live column its first
        // sample.
        gauge->update_data_index(m_live, 0);
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(gauge->element_for(m_live)->value_text(), QStringLiteral("4000"));
        QCOMPARE(gauge->element_for(m_lap7)->value_text(), QStringLiteral("1500"));
    }

    void a_recorded_lap_without_samples_is_not_shown()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        // An empty recorded lap is dropped, so the initial element stays unassigned and keeps its
        // "No data" text.
        deliver(*gauge, m_lap7, {});
        QVERIFY(!gauge->element_for(m_lap7));
        QCOMPARE(gauge->elements().first()->value_text(), QStringLiteral("No data"));
    }

    void removing_the_only_lap_keeps_the_element()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        deliver(*gauge, m_lap7, {1234});
        // The pointer is held across the removal and the next delivery. The last element is
        // emptied and not destroyed, and the test depends on that; when other laps are present,
        // removal takes the element away instead.
        DigitalGaugeElement *element = gauge->elements().first();
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(element->value_text(), QStringLiteral("1234"));
        gauge->remove_channel("RPM", m_lap7);
        QCOMPARE(gauge->elements_count(), 1);
        QCOMPARE(gauge->elements().first(), element);
        QCOMPARE(element->value_text(), QStringLiteral("No data"));
        // Besides the text, the element must let go of the lap's data, or it would go on holding
        // values of a lap that is no longer shown.
        QVERIFY(!element->channel_values());
        deliver(*gauge, m_lap8, {4321});
        QCOMPARE(gauge->elements().first(), element); // reused
        gauge->update_data_index(m_lap8, 0);
        QCOMPARE(element->value_text(), QStringLiteral("4321"));
    }

    void a_full_grid_refuses_the_lap()
    {
        // Four columns and one row give four cells, which laps 1 to 4 fill exactly. The fifth is
        // the first that cannot fit.
        auto gauge = make_gauge(config_with({{"gauge_grouping_layout", QVariantList{4, 1}}}));
        for (int lap = 1; lap <= 4; ++lap)
            deliver(*gauge, SourceRef(lap, 42), {double(lap)});
        QCOMPARE(gauge->elements_count(), 4);
        // The expectation is set before the delivery that logs the message, and Qt Test fails the
        // test if the message does not come. The pattern checks that the log lists the laps held,
        // starting with 1_42, and says whether the refused one was live.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^DigitalGauge: DigitalGaugeElement issue, dict: \\{1_42: 1 : Car, "
                                                ".*, live: False, error: .+"));
        deliver(*gauge, SourceRef(5, 42), {5});
        QCOMPARE(gauge->elements_count(), 4);
        QVERIFY(!gauge->element_for(SourceRef(5, 42)));
        // Moving the index of a refused lap must not throw. The move of lap 4 after it shows that
        // the laps already in the grid still work.
        gauge->update_data_index(SourceRef(5, 42), 0); // nothing to move
        gauge->update_data_index(SourceRef(4, 42), 0);
        QCOMPARE(gauge->element_for(SourceRef(4, 42))->value_text(), QStringLiteral("4"));
    }

    void an_index_outside_the_lap_keeps_the_value()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        deliver(*gauge, m_lap7, {10, 20});
        gauge->update_data_index(m_lap7, 1);
        // Two samples allow the indexes 0 and 1, so 2 is the first one outside. update_data_index
        // throws for it, while deliver_data_index reports the bad index -1 by returning false. In
        // both cases the element keeps the 20 it showed before.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, gauge->update_data_index(m_lap7, 2));
        QVERIFY(!gauge->deliver_data_index(m_lap7, -1));
        QCOMPARE(gauge->elements().first()->value_text(), QStringLiteral("20"));
    }

    void alert_colour_tints_the_chosen_element_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("background") << "background";
        QTest::newRow("outline") << "outline";
        QTest::newRow("channel_value") << "channel_value";
    }

    void alert_colour_tints_the_chosen_element()
    {
        QFETCH(QString, element);
        // The state is declared before the gauge that gets its address. Locals are destroyed in
        // reverse order, so the gauge goes first.
        DashboardState state;
        // The four colours all differ, so a tint that lands on the wrong part, or on more than
        // one, fails a comparison.
        const Rgba grey{0.2, 0.2, 0.2, 1}, blue{0, 0, 1, 1}, text{1, 1, 1, 1}, alert_rgba{1, 0.5, 0, 1};
        auto gauge = make_gauge(config_with(
            {{"background_color", QVariantList(grey.begin(), grey.end())},
             {"outline_color", QVariantList(blue.begin(), blue.end())},
             {"channel_labels_colors", QVariantList{QVariantList(text.begin(), text.end()), rgba(0, 0, 0, 1),
                                                    rgba(0, 0, 0, 1)}},
             {"show_outline", true},
             {"channel_alert_element", element}}));
        gauge->set_dashboard_state(&state);
        deliver(*gauge, m_lap7, {10, 20});
        DigitalGaugeElement *e = gauge->elements().first();
        // The action is kept in a variable because clearing the colour later takes the same action
        // that set it.
        auto alert = std::make_shared<ColorAlertAction>(alert_rgba);
        state.set_channel_color(QStringLiteral("RPM"), alert);
        // The index moves after the alert is set, and the colours are read after that. One part
        // has the alert colour and the other two must keep their configured ones.
        gauge->update_data_index(m_lap7, 1);
        QCOMPARE(gauge->alert_color(), std::optional<Rgba>(alert_rgba));
        QCOMPARE(e->background_fill(), element == "background" ? alert_rgba : grey);
        QCOMPARE(e->outline_fill(), element == "outline" ? alert_rgba : blue);
        QCOMPARE(e->value_color(), element == "channel_value" ? alert_rgba : text);
        // Cleared: every part back to its own colour.
        state.clear_channel_color(QStringLiteral("RPM"), alert);
        // Going back from index 1 to 0 makes this a real move again, so the gauge handles a sample
        // after the alert has gone.
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(gauge->alert_color(), std::nullopt);
        QCOMPARE(e->background_fill(), grey);
        QCOMPARE(e->outline_fill(), blue);
        QCOMPARE(e->value_color(), text);
    }

    void visual_settings_are_checked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("corner radius") << "corner_radius_pct" << QVariant(0.7) << true;
        // The type is checked as well as the value: the text "0.7" is refused although it could be
        // converted. The switch given as the number 1 is refused in the same way.
        QTest::newRow("corner radius, text") << "corner_radius_pct" << QVariant("0.7") << false;
        QTest::newRow("corner radius, huge") << "corner_radius_pct" << QVariant(1e6) << false;
        QTest::newRow("colour") << "outline_color" << QVariant(rgba(1, 0, 0, 1)) << true;
        QTest::newRow("colour of three") << "outline_color" << QVariant(QVariantList{1, 0, 0}) << false;
        QTest::newRow("alert element") << "channel_alert_element" << QVariant("outline") << true;
        QTest::newRow("alert element, unknown") << "channel_alert_element" << QVariant("needle") << false;
        QTest::newRow("position") << "channel_name_position" << QVariant("top") << true;
        QTest::newRow("position, unknown") << "channel_name_position" << QVariant("left") << false;
        QTest::newRow("label colours of two") << "channel_labels_colors"
                                              << QVariant(QVariantList{rgba(1, 0, 0, 1), rgba(1, 0, 0, 1)}) << false;
        QTest::newRow("font sizes") << "channel_labels_font_size_pct" << QVariant(QVariantList{0.3, 0.1, 0.1})
                                    << true;
        // Each of the three sizes has to be in range. The first, 3, is enough to have the whole
        // list refused.
        QTest::newRow("font size above one height")
            << "channel_labels_font_size_pct" << QVariant(QVariantList{3, 0.1, 0.1}) << false;
        QTest::newRow("grid 4x1") << "gauge_grouping_layout" << QVariant(QVariantList{4, 1}) << true;
        QTest::newRow("grid of 0 columns") << "gauge_grouping_layout" << QVariant(QVariantList{0, 4}) << false;
        QTest::newRow("grid of 1000 rows") << "gauge_grouping_layout" << QVariant(QVariantList{1, 1000}) << false;
        // Grid dimensions must be whole numbers; 1.5 is refused, not rounded.
        QTest::newRow("grid of 1.5 columns") << "gauge_grouping_layout" << QVariant(QVariantList{1.5, 2}) << false;
        QTest::newRow("switch") << "show_outline" << QVariant(true) << true;
        QTest::newRow("switch, number") << "show_outline" << QVariant(1) << false;
        QTest::newRow("image, not base64") << "background_encoded_image" << QVariant("%%%") << false;
    }

    void visual_settings_are_checked()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        // The current value is read before the load, because a refused setting must leave it as it
        // was and not reset it to something else.
        const QVariant before = gauge->display_property(key);
        // The warning must name the key. The key is put into the pattern unescaped, which works
        // because these keys consist of letters and underscores.
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^DigitalGauge: Refusing visual setting " + key));
        // A bad key beside it does not stop the good ones.
        gauge->load_visual_settings(QVariantMap{{key, value}, {"show_channel_unit", false}, {"no_such_key", 1}});
        QCOMPARE(gauge->display_property("show_channel_unit"), QVariant(false));
        if (taken)
            QCOMPARE(to_plain(gauge->display_property(key)), to_plain(value));
        else
            QCOMPARE(gauge->display_property(key), before);
        // An unknown key is left out of the stored settings, so it cannot be passed on when they
        // are read back.
        QVERIFY(!gauge->visual_settings().contains("no_such_key"));
    }

    void background_image_is_fitted_within_the_gauge()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        // At 800 by 200 the picture is twice as wide as the gauge, so the width sets the scale:
        // 400 / 800 = 0.5, which gives 400 by 100.
        QImage picture(800, 200, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The spy is connected before the load so that it counts every rebuild from then on. One
        // new image must cause exactly one.
        QSignalSpy rebuilt(gauge.get(), &DigitalGauge::background_texture_changed);
        gauge->load_visual_settings(
            QVariantMap{{"background_encoded_image", gauge_images::add_outer_layer(png_base64(picture))}});
        QVERIFY(gauge->background_texture().isNull()); // on the next frame
        m_clock.advance(0.01);
        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(gauge->background_texture().size(), QSize(400, 100)); // down only, aspect kept
        // The texture has to reach the element's style too, not just the gauge's own property.
        QCOMPARE(gauge->elements().first()->style().background_texture.size(), QSize(400, 100));
        // A small picture is not enlarged; a resize rebuilds it 0.5 s after the last change.
        QImage small(40, 20, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        gauge->load_visual_settings(
            QVariantMap{{"background_encoded_image", gauge_images::add_outer_layer(png_base64(small))}});
        m_clock.advance(0.01);
        QCOMPARE(gauge->background_texture().size(), QSize(40, 20));
        // The large picture is loaded again because the small one would fit both of the following
        // widths unscaled, and the resize would then leave no visible trace.
        gauge->load_visual_settings(
            QVariantMap{{"background_encoded_image", gauge_images::add_outer_layer(png_base64(picture))}});
        m_clock.advance(0.01);
        // The second resize restarts the wait. At 0.6 s in total only 0.3 s have passed since it,
        // so the old texture is still there. At 0.9 s the wait is over and the picture is scaled
        // by 100 / 800 to 100 by 25, with no rebuild for the width of 200 checked in between.
        gauge->setSize(QSizeF(200, 200));
        m_clock.advance(0.3);
        gauge->setSize(QSizeF(100, 200));
        m_clock.advance(0.3);
        QCOMPARE(gauge->background_texture().size(), QSize(400, 100));
        m_clock.advance(0.3);
        QCOMPARE(gauge->background_texture().size(), QSize(100, 25));
    }

    void an_undecodable_image_is_logged_and_skipped()
    {
        auto gauge = make_gauge(config_with({{"show_outline", false}}));
        // Proper base64 in both layers, but the bytes are no picture.
        const QString not_a_picture = QString::fromLatin1(QByteArray("this is not a png at all").toBase64());
        // Set before the load, so it catches the warning whether it comes during the load or on
        // the frame that builds the texture.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^DigitalGauge: No background texture"));
        gauge->load_visual_settings(QVariantMap{{"background_encoded_image", gauge_images::add_outer_layer(not_a_picture)},
                                                {"corner_radius_pct", 0.9}});
        m_clock.advance(0.01);
        QVERIFY(gauge->background_texture().isNull());
        QCOMPARE(gauge->display_property("corner_radius_pct"), QVariant(0.9)); // the rest applies
        // The gauge must still take laps and show values after the failed image.
        deliver(*gauge, m_lap7, {12});
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(gauge->elements().first()->value_text(), QStringLiteral("12"));
    }

    void legacy_look()
    {
        ConfigMap config = config_with({});
        // With autoselect_color off, the channel's base_color is used, and the legacy background
        // can be compared with a known colour.
        config.child("Channel").set_value("overrides",
                                          QVariantMap{{"RPM", QVariantMap{{"autoselect_color", false},
                                                                          {"base_color", rgba(0.1, 0.1, 0.6, 1)}}}});
        auto gauge = make_gauge(config);
        QVERIFY(gauge->legacy_mode());
        QCOMPARE(gauge->display_property("gauge_grouping_layout"), QVariant(QVariantList{1, 4}));
        QCOMPARE(gauge->display_property("corner_radius_pct"), QVariant(0.5));
        QCOMPARE(gauge->display_property("show_channel_unit"), QVariant(false));
        deliver(*gauge, m_lap7, {3000});
        gauge->update_data_index(m_lap7, 0);
        DigitalGaugeElement *e = gauge->elements().first();
        // The background is the channel's base colour, the value white on it (contrast).
        QCOMPARE(e->background_fill(), (Rgba{0.1, 0.1, 0.6, 1}));
        QCOMPARE(e->value_color(), (Rgba{1, 1, 1, 1}));
        QCOMPARE(e->bottom_text(), QStringLiteral("RPM"));
        QCOMPARE(e->top_text(), QString());
        // The smaller side is 200 and corner_radius_pct is 0.5, so the radius is 200 * 0.5 / 2 =
        // 50.
        QCOMPARE(e->corner_radius(), 200 * 0.5 / 2); // m = 200
        QCOMPARE(to_plain(gauge->legacy_mode_visual_settings().value("background_color")), QVariant(rgba(0.1, 0.1, 0.6, 1)));
        // Two laps stack in one column.
        deliver(*gauge, m_lap8, {3100});
        // The legacy grid is one column of four rows with a gap of 10. Two laps get (200 - 10) / 2
        // = 95 each, so the second cell starts at 95 + 10 = 105. The older element, which filled
        // the gauge until now, shrinks to the same size.
        QCOMPARE(gauge->element_for(m_lap8)->position(), QPointF(0, 105));
        QCOMPARE(gauge->element_for(m_lap8)->size(), QSizeF(400, 95));
        QCOMPARE(e->size(), QSizeF(400, 95));
    }

    void outline_has_gaps_behind_the_labels()
    {
        // Name and unit are put on opposite sides so that the outline needs two gaps, one for each
        // label.
        auto gauge = make_gauge(config_with({{"show_outline", true},
                                             {"channel_name_position", "top"},
                                             {"channel_unit_position", "bottom"},
                                             {"outline_thickness_pct", 0.3}}));
        deliver(*gauge, m_lap7, {1});
        DigitalGaugeElement *e = gauge->elements().first();
        // The frame is prepared twice with the clock advanced in between. The 0.02 s is longer
        // than 1/120 s, about 0.0083 s, so the outline has caught up with the labels by the second
        // call.
        e->prepare_frame();
        m_clock.advance(0.02); // the outline follows within 1/120 s
        e->prepare_frame();
        // The smaller side times the setting, divided by 3: 200 * 0.3 / 3 = 20.
        QCOMPARE(e->outline_size(), 200 * 0.3 / 3);
        // These rectangles have y growing upward, unlike the label rectangles below. The top
        // label's gap therefore runs from 100 to about 233, past the upper edge, and the bottom
        // label's from about -33 to 100.
        const QList<QRectF> gaps = e->outline_gaps_upward();
        QCOMPARE(gaps.size(), 2);
        const double name_width = e->top_label_rect().width();
        // Guards the comparisons that follow: with an empty label they would still hold and prove
        // nothing.
        QVERIFY(name_width > 10);
        // 6 dp beyond the name on each side, from the centre upward by h / 1.5.
        QCOMPARE(gaps[0], QRectF(200 - name_width / 2 - 6, 100, name_width + 12, 200 / 1.5));
        const double unit_width = e->bottom_label_rect().width();
        QCOMPARE(gaps[1], QRectF(200 - unit_width / 2 - 6, 100 - 200 / 1.5, unit_width + 12, 200 / 1.5));
        // Labels stand at the edges, inside the outline's line (2t), the value in the middle
        // between them.
        const double margin = 2 * e->outline_size();
        // The outline is 20 thick, so the margin is 40: the top label starts at 40 and the bottom
        // one ends at 160.
        QCOMPARE(e->top_label_rect().top(), margin);
        QCOMPARE(e->bottom_label_rect().bottom(), 200.0 - margin);
        QVERIFY(qAbs(e->value_rect().center().y() - 100) < 0.5);
        // The value may be at most 400 - 5 * 20 = 300 wide. The extra half unit allows for
        // rounding in the text measurement.
        QVERIFY(e->value_rect().width() <= 400 - 5 * e->outline_size() + 0.5);
        QVERIFY(e->value_rect().top() >= e->top_label_rect().bottom());
        QVERIFY(e->value_rect().bottom() <= e->bottom_label_rect().top());
    }

    // The texts stay inside the rounded tile, clear of its corners and of each other, however
    // small or flat the tile (the cells of three laps in one column, a phone's narrow cell).
    void texts_stay_inside_the_tile_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("name");
        QTest::newRow("legacy, flat") << QSizeF(390, 70) << true << "FuelPress";
        QTest::newRow("legacy, narrow") << QSizeF(163, 70) << true << "FuelPress";
        QTest::newRow("legacy, tall") << QSizeF(163, 230) << true << "FuelPress";
        QTest::newRow("legacy, square") << QSizeF(60, 60) << true << "Battery";
        QTest::newRow("default look, flat") << QSizeF(390, 56) << false << "Speed";
        QTest::newRow("default look, long name") << QSizeF(120, 120) << false << "EngineCoolantTemperature";
    }
    void texts_stay_inside_the_tile()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, legacy);
        QFETCH(QString, name);
        // An empty config gives the legacy look, which shows a name but no unit. In the other case
        // the unit goes to the top, away from the name, so that both labels and the value compete
        // for the height.
        auto gauge = legacy ? make_gauge() : make_gauge(config_with({{"channel_unit_position", "top"}}));
        gauge->setSize(size);
        // deliver works only for the channel RPM, so the column is built here with the row's own
        // name. The length of that name is part of what is tested.
        gauge->add_results({name}, make_results({make_column(name, m_lap7, {88.8}, 0, 900, 1, "psi", "Car")}));
        gauge->update_data_index(m_lap7, 0);
        DigitalGaugeElement *e = gauge->elements().first();
        QCOMPARE(e->size(), size);
        // The texts are laid out for the new size here, so the rectangles are read only
        // afterwards.
        e->prepare_frame();
        QPainterPath tile;
        // The tile is drawn with the radius that the background really uses, worked out from the
        // size, the corner radius and the outline, and not with the corner radius alone.
        const double radius = digital::background_radius(size, e->corner_radius(), e->outline_size());
        tile.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
        QList<QRectF> drawn;
        for (const QRectF &rect : {e->value_rect(), e->top_label_rect(), e->bottom_label_rect()}) {
            // A label that is not shown has an empty rectangle and must not be tested against the
            // tile.
            if (rect.isEmpty())
                continue;
            // A rounded rectangle is convex, so when the four corners of a text lie inside it, the
            // whole text does. The failing point is printed, since the row name alone does not
            // tell which corner stuck out.
            for (const QPointF &corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
                QVERIFY2(tile.contains(corner), qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
            // Each rectangle is compared with those accepted before it, which covers every pair
            // once.
            for (const QRectF &other : std::as_const(drawn))
                QVERIFY(!rect.intersects(other));
            drawn << rect;
        }
        // Without this count a text that vanished would be skipped above and the test would still
        // pass. Legacy draws the value and the name; the other look draws the unit as well.
        QCOMPARE(drawn.size(), legacy ? 2 : 3);
    }
};

// Supplies main for this test program. The moc file is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestDigitalGauge)
#include "tst_digital_gauge.moc"
