// The digital gauge as a user sees it: rendered in a real window (run under xvfb-run) with
// recorded laps and the live stream, each lap in its own cell with its value in its colour, a
// text-value rule's text on screen, an alert colour tinting the chosen part, the outline cut
// behind the name, and the legacy look.
#include "core/alerts/alert_action.h"
#include "core/timing/clock.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

// The background these tests configure: 0.2 x 255 = 51 in every channel, so a count of GREY tells
// how much of a cell is plain background.
const QColor GREY(51, 51, 51);
const QColor YELLOW(255, 255, 0);
const QColor BLUE(0, 0, 255);
// An alert of (1, 0.5, 0) gives 0.5 x 255 = 127.5, hence the 128; the counts allow a tolerance, so
// rounding either way still matches.
const QColor ORANGE(255, 128, 0);
const QColor BLACK(0, 0, 0);

QVariantList rgba(double r, double g, double b, double a) { return QVariantList{r, g, b, a}; }

// The gauge stands at (10, 10) in a 420 x 220 window.
constexpr int X0 = 10, Y0 = 10;

// The rect must be relative to the gauge. toAlignedRect rounds outwards, so half-covered edge
// pixels stay inside: x from 20.4 to 70.7 becomes 30.4 to 80.7 in the window and then 30 to 81.
QRect in_window(const QRectF &item_rect) { return item_rect.translated(X0, Y0).toAlignedRect(); }

} // namespace

class TestDigitalRender : public GaugeRenderTestOf<DigitalGauge>
{
    Q_OBJECT

    std::unique_ptr<ColorSequence> m_sequence;

    // The sequence has to exist before show_gauge, which hands the gauge its address.
    void start_case() override
    {
        // Strong colours, far from the grey background and from each other.
        m_sequence = std::make_unique<ColorSequence>(QStringList{"FF0000", "00FF00", "00FFFF", "FF00FF", "FFFFFF"});
    }
    // The gauge got a raw pointer from show_gauge and does not keep the sequence alive, so nothing
    // may ask it for a colour after this.
    void finish_case() override { m_sequence.reset(); }

    // Settings in `visual` are laid over a common look with a grey background and yellow value; an
    // empty map writes no visual settings at all, which is how the legacy look is reached.
    void show_gauge(const QVariantMap &visual, const QVariantList &rules = {})
    {
        show_gauge_scene(QSize(420, 220), Qt::black,
                         gauge_in_window("DigitalGauge", QSize(420, 220), QRect(X0, Y0, 400, 200)));
        if (!m_gauge)
            return;
        ConfigMap config;
        config.set_value("Gauge Type", "Digital");
        if (!visual.isEmpty()) {
            QVariantMap look{{"background_color", rgba(0.2, 0.2, 0.2, 1)},
                             {"channel_labels_colors", QVariantList{rgba(1, 1, 0, 1), rgba(1, 1, 1, 1), rgba(1, 1, 1, 1)}},
                             {"channel_labels_font_size_pct", QVariantList{0.4, 0.1, 0.1}},
                             {"corner_radius_pct", 0.1}};
            // A key given by the test replaces the common one whole, lists included: to change
            // only the name's colour a test must still pass all three label colours.
            for (auto it = visual.cbegin(); it != visual.cend(); ++it)
                look.insert(it.key(), it.value());
            config.child("Settings").set_value("visual_settings", look);
        }
        if (!rules.isEmpty())
            config.child("Text Values").set_value("comparison_rules", rules);
        m_gauge->set_gauge_config(config);
        m_gauge->set_color_sequence(m_sequence.get());
    }

    // The clock moves only when advanced, and 0.05 s is well over the 1/120 s (about 0.008 s) the
    // outline needs. The first grab lets the labels settle and is thrown away; the second shows
    // what follows from them.
    QImage frame()
    {
        m_clock.advance(0.05); // the outline follows its labels within 1/120 s
        m_harness->grab_window();
        m_clock.advance(0.05);
        return m_harness->grab_window();
    }

    // Asks the gauge's own sequence with the key the gauge uses for a lap, so the expected colour
    // does not depend on the order in which laps were given theirs.
    QColor lap_qcolor(const SourceRef &lap) { return to_qcolor(m_sequence->get_color(BaseGauge::lap_color_key(lap))); }

private slots:
    void recorded_laps_and_the_live_stream_each_in_their_cell()
    {
        // Name and unit in orange, a colour no lap takes.
        show_gauge({{"gauge_grouping_layout", QVariantList{2, 2}},
                    {"channel_labels_colors", QVariantList{rgba(1, 1, 0, 1), rgba(1, 0.5, 0, 1), rgba(1, 0.5, 0, 1)}}});
        const SourceRef lap7(7, 501), lap8(8, 501), live = SourceRef::live(501);
        m_gauge->add_results({"RPM"}, make_results({make_column("RPM", lap7, {1111, 7777}, 0, 9000, 0, "rpm")}));
        m_gauge->add_results({"RPM"}, make_results({make_column("RPM", lap8, {2222, 8888}, 0, 9000, 0, "rpm")}));
        // The live column joins the gauge empty and is filled afterwards through the same pointer,
        // as a stream would do it; index 0 has a sample only after the append.
        const ChannelDataPtr live_column = make_column("RPM", live, {}, 0, 9000, 0, "rpm");
        m_gauge->add_results({"RPM"}, make_results({live_column}));
        append_samples(live_column, {3333});
        // Index 1 picks the second sample, 7777 and 8888, so a gauge that stayed on the first
        // sample would show 1111 or 2222 and fail.
        m_gauge->update_data_index(lap7, 1);
        m_gauge->update_data_index(lap8, 1);
        m_gauge->update_data_index(live, 0);
        QImage shot = frame();

        // Three cells of 195 x 95 (10 dp apart), the fourth empty.
        const QRect cells[] = {QRect(X0, Y0, 195, 95), QRect(X0 + 205, Y0, 195, 95), QRect(X0, Y0 + 105, 195, 95),
                               QRect(X0 + 205, Y0 + 105, 195, 95)};
        const SourceRef laps[] = {lap7, lap8, live};
        QCOMPARE(m_gauge->element_for(lap7)->value_text(), QStringLiteral("7777"));
        QCOMPARE(m_gauge->element_for(lap8)->value_text(), QStringLiteral("8888"));
        QCOMPARE(m_gauge->element_for(live)->value_text(), QStringLiteral("3333"));
        for (int i = 0; i < 3; ++i) {
            // Half the cell is 9262 of 18525 pixels; the text and the rounded corners take some of
            // the rest, so the whole area cannot be asked for.
            QVERIFY2(RenderHarness::count_color(shot, GREY, 6, cells[i]) > 195 * 95 / 2,
                     qPrintable(QStringLiteral("cell %1").arg(i)));
            // The value in its lap's colour, in its own cell only.
            const QColor color = lap_qcolor(laps[i]);
            // value_rect is relative to its element, so the element's position in the gauge is
            // added before the gauge's place in the window.
            const QRect value = in_window(m_gauge->element_for(laps[i])->value_rect().translated(
                m_gauge->element_for(laps[i])->position()));
            QVERIFY(value.width() > 40);
            QVERIFY2(RenderHarness::count_color(shot, color, 40, value) > 100,
                     qPrintable(QStringLiteral("value of cell %1").arg(i)));
            // Runs over the empty fourth cell too, so a value drawn there would also be caught.
            for (int j = 0; j < 4; ++j)
                if (j != i)
                    QCOMPARE(RenderHarness::count_color(shot, color, 40, cells[j]), 0);
        }
        // The window is black behind the gauge. At least 17599 of the 18525 pixels must be black,
        // so an empty cell may not even have a background.
        QVERIFY(RenderHarness::count_color(shot, BLACK, 4, cells[3]) > 195 * 95 * 0.95);

        // The live stream moves on; only its cell changes.
        const QImage recorded_before = shot.copy(cells[0]);
        // The copies hold their own pixels, taken before `shot` is overwritten by the next frame.
        const QImage live_before = shot.copy(cells[2]);
        append_samples(live_column, {4444});
        m_gauge->update_data_index(live, 1);
        shot = frame();
        QCOMPARE(m_gauge->element_for(live)->value_text(), QStringLiteral("4444"));
        // Compared pixel for pixel: a recorded lap must not shift, resize its text or change
        // colour when the live cell updates.
        QCOMPARE(shot.copy(cells[0]), recorded_before);
        QVERIFY(shot.copy(cells[2]) != live_before);
    }

    void a_text_value_rule_shows_its_text()
    {
        // With name and unit hidden, the value is the only text left, so the yellow pixels of the
        // whole frame can be counted as the value's.
        show_gauge({{"show_channel_name", false}, {"show_channel_unit", false}},
                   {QVariantMap{{"comparator", "="}, {"key", "1"}, {"value", "NEUTRAL"}}});
        const SourceRef lap(3, 502);
        m_gauge->add_results({"Gear"}, make_results({make_column("Gear", lap, {1, 2}, 0, 6, 0)}));
        // Sample 2 matches no rule and is shown first as a plain digit; its width and pixel count
        // are the measure for the word that sample 1 brings.
        m_gauge->update_data_index(lap, 1);
        QImage shot = frame();
        DigitalGaugeElement *e = m_gauge->elements().first();
        QCOMPARE(e->value_text(), QStringLiteral("2"));
        const int digit = RenderHarness::count_color(shot, YELLOW, 40);
        const double digit_width = e->value_rect().width();
        QVERIFY(digit > 100);
        m_gauge->update_data_index(lap, 0);
        shot = frame();
        QCOMPARE(e->value_text(), QStringLiteral("NEUTRAL"));
        // The word, in the value's colour and size, fills far more than the digit did.
        QVERIFY(e->value_rect().width() > 3 * digit_width);
        const QRect word = in_window(e->value_rect());
        QVERIFY2(RenderHarness::count_color(shot, YELLOW, 40, word) > 3 * digit,
                 qPrintable(QString::number(RenderHarness::count_color(shot, YELLOW, 40, word))));
        // Equal counts for the whole frame and for the value's rect mean that no part of the word
        // is drawn outside the rect the element reports.
        QCOMPARE(RenderHarness::count_color(shot, YELLOW, 40), RenderHarness::count_color(shot, YELLOW, 40, word));
    }

    void alert_colour_on_screen_data()
    {
        // Each row's string goes straight into the "channel_alert_element" setting and also
        // selects the branch of checks below.
        QTest::addColumn<QString>("element");
        QTest::newRow("background") << "background";
        QTest::newRow("channel_value") << "channel_value";
    }

    void alert_colour_on_screen()
    {
        QFETCH(QString, element);
        show_gauge({{"channel_alert_element", element}});
        DashboardState state;
        m_gauge->set_dashboard_state(&state);
        const SourceRef lap(4, 503);
        m_gauge->add_results({"Oil"}, make_results({make_column("Oil", lap, {90, 121}, 0, 150, 0, "C")}));
        m_gauge->update_data_index(lap, 0);
        QImage shot = frame();
        // Counts before the alert are the baseline: no orange yet, more than 40000 of the gauge's
        // 80000 pixels grey, and a yellow value.
        QCOMPARE(RenderHarness::count_color(shot, ORANGE, 20), 0);
        const int grey = RenderHarness::count_color(shot, GREY, 6);
        const int yellow = RenderHarness::count_color(shot, YELLOW, 40);
        QVERIFY(grey > 400 * 200 / 2 && yellow > 100);

        auto alert = std::make_shared<ColorAlertAction>(QList<double>{1, 0.5, 0, 1});
        state.set_channel_color("Oil", alert);
        // The alert is set before the sample moves, so the frame after the move must already carry
        // it.
        m_gauge->update_data_index(lap, 1);
        shot = frame();
        if (element == "background") {
            QVERIFY(RenderHarness::count_color(shot, ORANGE, 20) > 400 * 200 / 2);
            // No grey may be left: the tint replaces the background colour and is not laid over a
            // part of it.
            QCOMPARE(RenderHarness::count_color(shot, GREY, 6), 0);
            QVERIFY(RenderHarness::count_color(shot, YELLOW, 40) > 100); // the value keeps its colour
        } else {
            QVERIFY(RenderHarness::count_color(shot, ORANGE, 40) > 100);
            // Orange cannot be taken for yellow here: their green parts are 128 and 255, a gap of
            // 127 against a tolerance of 40.
            QCOMPARE(RenderHarness::count_color(shot, YELLOW, 40), 0);
            QVERIFY(RenderHarness::count_color(shot, GREY, 6) > 400 * 200 / 2); // the background stays
        }
        // The same alert object is passed to clear what it set; the next update must then bring
        // back the configured colours.
        state.clear_channel_color("Oil", alert);
        m_gauge->update_data_index(lap, 0);
        shot = frame();
        QCOMPARE(RenderHarness::count_color(shot, ORANGE, 20), 0);
        QVERIFY(RenderHarness::count_color(shot, YELLOW, 40) > 100);
    }

    void outline_is_cut_behind_the_name()
    {
        // The corners are square, so the stroke runs straight to the ends of each edge and the
        // sampled strips need no allowance for curves. The unit is hidden, which leaves the name
        // alone on the top edge.
        show_gauge({{"show_outline", true},
                    {"outline_color", rgba(0, 0, 1, 1)},
                    {"outline_thickness_pct", 0.15},
                    {"channel_name_position", "top"},
                    {"channel_unit_position", "top"},
                    {"show_channel_unit", false},
                    {"corner_radius_pct", 0.0},
                    {"channel_labels_font_size_pct", QVariantList{0.3, 0.15, 0.1}}});
        const SourceRef lap(5, 504);
        m_gauge->add_results({"Speed"}, make_results({make_column("Speed", lap, {180}, 0, 300, 0, "km/h")}));
        m_gauge->update_data_index(lap, 0);
        const QImage shot = frame();
        DigitalGaugeElement *e = m_gauge->elements().first();
        QCOMPARE(e->top_text(), QStringLiteral("Speed"));
        const QRectF name = e->top_label_rect();
        QVERIFY(name.width() > 20);
        // t = 200 x 0.15 / 3 = 10: a 20 px stroke along every edge, none behind the name.
        const QRect bottom_edge(X0 + 30, Y0 + 185, 340, 10);
        QVERIFY(RenderHarness::count_color(shot, BLUE, 20, bottom_edge) > 340 * 10 * 0.9);
        // The name's width plus 5 px on each side, over y 2 to 18 of the 20 px stroke. The wider
        // tolerance of 60 makes the zero stricter, as faint blue counts too.
        const QRect gap(qRound(X0 + name.left() - 5), Y0 + 2, qRound(name.width() + 10), 16);
        QCOMPARE(RenderHarness::count_color(shot, BLUE, 60, gap), 0);
        // From x 25 to 8 px before the name: with the name at 150 the width is 150 - 33 = 117 and
        // the strip ends at 142. qMax keeps the rect from being empty when the name starts far to
        // the left.
        const QRect top_left(X0 + 25, Y0 + 2, qMax(1, qRound(name.left() - 6 - 25 - 2)), 16);
        QVERIFY2(RenderHarness::count_color(shot, BLUE, 20, top_left) > top_left.width() * 16 * 0.9,
                 qPrintable(QString::number(RenderHarness::count_color(shot, BLUE, 20, top_left))));
        // The name itself is there, in its white.
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 40, in_window(name)) > 30);
    }

    void legacy_look_on_screen()
    {
        show_gauge({});
        // Written into the gauge's own config before any results arrive. Automatic colour is
        // switched off for "Boost", so the given base colour is the one expected: 0.6 x 255 = 153.
        m_gauge->gauge_config().child("Channel").set_value(
            "overrides", QVariantMap{{"Boost", QVariantMap{{"autoselect_color", false}, {"base_color", rgba(0, 0, 0.6, 1)}}}});
        const SourceRef lap(6, 505);
        m_gauge->add_results({"Boost"}, make_results({make_column("Boost", lap, {1.2}, 0, 3, 1, "bar")}));
        m_gauge->update_data_index(lap, 0);
        const QImage shot = frame();
        DigitalGaugeElement *e = m_gauge->elements().first();
        QCOMPARE(e->value_text(), QStringLiteral("1.2"));
        // Only the name is expected here, although the column also has the unit "bar".
        QCOMPARE(e->bottom_text(), QStringLiteral("Boost"));
        // The channel's base colour behind white text.
        QVERIFY(RenderHarness::count_color(shot, QColor(0, 0, 153), 6) > 400 * 200 / 2);
        QVERIFY(e->value_rect().width() > 40);
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 30, in_window(e->value_rect())) > 100);
    }
};

// The test class is declared in this source file, so its moc output has to be included after it
// for the slots to be found and run.
QTEST_MAIN(TestDigitalRender)
#include "tst_digital_render.moc"
