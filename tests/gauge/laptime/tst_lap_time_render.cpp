// The lap-time gauge as a user sees it, rendered in a real window (run under xvfb-run): the time
// of a recorded lap with the channel's name on the bottom line, the live stream's flash at a new
// lap (and only then) on the injected clock, two sources stacked with their titles, the
// "No Data" warning of a source that lacks a channel, and every text inside its room, never
// drawn over another, at the sizes of the default dashboards' cells.
#include "core/timing/clock.h"
#include "gauge/laptime/lap_time_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/format/formatters.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/text_fit.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor BACKGROUND(128, 128, 128);
const QColor WHITE(255, 255, 255);
const QColor WARNING(0x31, 0x31, 0x31);
const QStringList CHANNELS{"ElapsedTime", "PredTime", "LapTime", "CurrentLap", "LapCount"};

// The gauge fills a 300 x 200 window: the elements' area is the top 175 pixels, the title row
// the bottom 25.
const QRect AREA(0, 0, 300, 175);
const QRect TITLE_ROW(0, 175, 300, 25);

ChannelResults lap_results(const SourceRef &source, const std::vector<std::vector<double>> &columns,
                           const QString &without = QString())
{
    ChannelResults results;
    for (int i = 0; i < 5; ++i)
        if (CHANNELS[i] != without)
            results.insert(CHANNELS[i], make_column(CHANNELS[i], source, columns[std::size_t(i)]));
    return results;
}

} // namespace

class TestLapTimeRender : public GaugeRenderTestOf<LapTimeGauge>
{
    Q_OBJECT

    void show_gauge(QSize size = QSize(300, 200))
    {
        show_gauge_scene(size, BACKGROUND, QStringLiteral(R"(
import QtQuick
import Brimla.Gauge
Item {
    width: %1; height: %2
    LapTimeGauge { objectName: "gauge"; anchors.fill: parent }
}
)").arg(size.width()).arg(size.height()));
        if (!m_gauge)
            return;
        m_clock.advance(0.3); // the first refresh
    }

    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    // White pixels inside the area; -1 for an empty area (which would mean the whole image).
    int white_in(const QImage &shot, const QRect &area)
    {
        return area.isEmpty() ? -1 : RenderHarness::count_color(shot, WHITE, 40, area);
    }

private slots:

    void a_recorded_lap_fills_the_gauge()
    {
        // Wide enough that the time's height, not its width, sets its size.
        show_gauge(QSize(900, 200));
        const QRect area(0, 0, 900, 175), title_row(0, 175, 900, 25);
        QImage shot = frame();
        // The empty gauge: the default element, "--:--.---" over "LapTime".
        QCOMPARE(m_gauge->elements_count(), 1);
        QVERIFY(white_in(shot, area) > 200);
        const SourceRef lap(7, 601);
        m_gauge->add_results(CHANNELS, lap_results(lap, {{0.4}, {1.62}, {1.6}, {4}, {3}}));
        m_clock.advance(0.3);
        m_gauge->update_data_index(lap, 0);
        shot = frame();
        LapTimeGaugeElement *element = m_gauge->element_for(lap);
        QCOMPARE(element->formatted_value(), format_laptime(1.62));
        // The time fills the element's height (no title under it); the bottom line names the
        // channel.
        const QRect time_area = RenderHarness::item_rect(element);
        QVERIFY(time_area.height() > 150);
        QVERIFY2(white_in(shot, time_area) > 4000, qPrintable(QString::number(white_in(shot, time_area))));
        const QRect glyphs = RenderHarness::color_bounds(shot.copy(area), WHITE, 40);
        QVERIFY2(glyphs.height() > 110, qPrintable(QString::number(glyphs.height())));
        QCOMPARE(m_gauge->title(), QStringLiteral("PredTime"));
        QVERIFY(white_in(shot, title_row) > 50);
    }

    void the_live_stream_flashes_at_a_new_lap_only()
    {
        show_gauge();
        const SourceRef live = SourceRef::live(602);
        ChannelResults results = lap_results(live, {{}, {}, {}, {}, {}});
        m_gauge->add_results(CHANNELS, results);
        m_clock.advance(0.3);
        LapTimeGaugeElement *element = m_gauge->element_for(live);
        QVERIFY(element);
        // Samples arrive: lap 2 running, one lap complete; the first index only seeds the count.
        auto sample = [&](double elapsed, double laptime, double current, double count) {
            const double values[] = {elapsed, 0, laptime, current, count};
            for (int i = 0; i < 5; ++i)
                append_samples(results.value(CHANNELS[i]), {values[i]});
            m_gauge->update_data_index(live, int(results.value(CHANNELS[0])->values.size()) - 1);
        };
        sample(0.8, 1.55, 2, 1);
        QVERIFY(!element->is_flashing());
        QImage shot = frame();
        const QRect time_area = RenderHarness::item_rect(element).intersected(AREA);
        QVERIFY(time_area.height() > 150);
        const int steady = white_in(shot, time_area);
        QVERIFY(steady > 2000);
        sample(0.81, 1.55, 2, 1);
        QVERIFY(!element->is_flashing());

        // The count rises: the last lap time and nothing alternate every 0.25 s.
        sample(0.01, 1.49, 3, 2);
        QVERIFY(element->is_flashing());
        shot = frame();
        QCOMPARE(element->formatted_value(), format_laptime(1.49));
        QVERIFY(white_in(shot, time_area) > 2000);
        m_clock.advance(0.25);
        shot = frame();
        QCOMPARE(white_in(shot, time_area), 0);
        sample(0.02, 1.49, 3, 2); // samples during the flash change nothing on screen
        shot = frame();
        QCOMPARE(white_in(shot, time_area), 0);
        m_clock.advance(0.25);
        shot = frame();
        QVERIFY(white_in(shot, time_area) > 2000);
        m_clock.advance(18 * 0.25);
        QVERIFY(!element->is_flashing());
        sample(0.03, 1.49, 3, 2);
        QCOMPARE(element->formatted_value(), format_laptime(1.49));
        shot = frame();
        QVERIFY(white_in(shot, time_area) > 2000);
    }

    void two_sources_stack_with_their_titles()
    {
        show_gauge();
        const SourceRef lap(7, 603), live = SourceRef::live(603);
        m_gauge->add_results(CHANNELS, lap_results(lap, {{0.4}, {1.62}, {1.6}, {4}, {3}}));
        m_gauge->add_results(CHANNELS, lap_results(live, {{0.25}, {0}, {0}, {1}, {0}}));
        m_clock.advance(0.3);
        m_gauge->update_data_index(lap, 0);
        m_gauge->update_data_index(live, 0);
        const QImage shot = frame();
        QCOMPARE(m_gauge->elements_count(), 2);
        const QRect first = RenderHarness::item_rect(m_gauge->element_for(lap));
        const QRect second = RenderHarness::item_rect(m_gauge->element_for(live));
        QVERIFY(first.bottom() < second.top()); // stacked, 10 dp apart
        QVERIFY(qAbs(first.height() - second.height()) <= 1);
        QCOMPARE(m_gauge->element_for(lap)->title(), QStringLiteral("7 : PredTime"));
        QCOMPARE(m_gauge->element_for(live)->title(), QStringLiteral("live : ElapsedTime"));
        for (const QRect &area : {first, second}) {
            // The time in the upper 70 %, the title in the lower 30 %.
            const QRect time(area.x(), area.y(), area.width(), int(area.height() * 0.7));
            const QRect title(area.x(), area.y() + int(area.height() * 0.7), area.width(), int(area.height() * 0.3));
            QVERIFY(white_in(shot, time) > 500);
            QVERIFY(white_in(shot, title) > 30);
        }
        QCOMPARE(m_gauge->title(), QString());
        QCOMPARE(white_in(shot, TITLE_ROW), 0);
    }

    void a_source_without_a_channel_shows_the_warning()
    {
        show_gauge();
        QCOMPARE(RenderHarness::count_color(frame(), WARNING, 12, AREA), 0);
        const SourceRef lap(9, 604);
        m_gauge->add_results(CHANNELS, lap_results(lap, {{0.4}, {1.62}, {1.6}, {4}, {3}}, "PredTime"));
        m_clock.advance(0.3);
        const QImage shot = frame();
        QCOMPARE(m_gauge->warning_message(), QStringLiteral("No Data"));
        QVERIFY(!m_gauge->element_for(lap));
        QVERIFY2(RenderHarness::count_color(shot, WARNING, 12, AREA) > 500,
                 qPrintable(QString::number(RenderHarness::count_color(shot, WARNING, 12, AREA))));
    }

    void texts_fit_their_rooms_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("sources"); // "lap", "live", "incomplete"
        const QList<std::pair<const char *, QSize>> sizes{{"wide", QSize(290, 190)}, {"narrow", QSize(125, 140)}};
        for (const auto &[name, size] : sizes) {
            QTest::addRow("%s, no source", name) << size << QStringList{};
            QTest::addRow("%s, one lap", name) << size << QStringList{"lap"};
            QTest::addRow("%s, a lap and the live stream", name) << size << QStringList{"lap", "live"};
            QTest::addRow("%s, an incomplete source alone", name) << size << QStringList{"incomplete"};
            QTest::addRow("%s, an incomplete source beside a lap", name) << size << QStringList{"lap", "incomplete"};
        }
    }

    void texts_fit_their_rooms()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, sources);
        show_gauge(size);
        const SourceRef lap(12, 605), live = SourceRef::live(605), incomplete(11, 605);
        for (const QString &source : sources) {
            if (source == "lap")
                m_gauge->add_results(CHANNELS, lap_results(lap, {{0.4}, {1.62}, {1.6}, {4}, {3}}));
            else if (source == "live")
                m_gauge->add_results(CHANNELS, lap_results(live, {{0.25}, {0}, {0}, {1}, {0}}));
            else
                m_gauge->add_results(CHANNELS, lap_results(incomplete, {{0.4}, {}, {1.6}, {4}, {3}}, "PredTime"));
        }
        m_clock.advance(0.3);
        if (m_gauge->element_for(lap))
            m_gauge->update_data_index(lap, 0);
        if (m_gauge->element_for(live))
            m_gauge->update_data_index(live, 0);
        frame();
        QCOMPARE(m_gauge->warning_message().isEmpty(), !sources.contains("incomplete"));
        const QList<testing::DrawnText> texts = testing::drawn_texts(m_gauge);
        QVERIFY(!texts.isEmpty());
        const QStringList problems = testing::text_fit_problems(texts);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLapTimeRender)
#include "tst_lap_time_render.moc"
