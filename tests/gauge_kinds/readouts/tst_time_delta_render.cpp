// The time delta gauge as a user sees it, rendered in a real window (run under xvfb-run): the
// bar's side, length and colour and the label's text ahead, behind, level and beyond the range;
// the empty element before any data; three laps stacked in order; an index past a lap's end
// keeping what is shown.
#include "gauge_kinds/timedelta/time_delta_gauge.h"
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor BACKGROUND(40, 40, 90);
const QColor GREEN(0, 255, 0);
const QColor ORANGE(255, 166, 0);
const QColor BLACK(0, 0, 0);
const QString DELTA = QStringLiteral("LapDelta");

} // namespace

class TestTimeDeltaRender : public KindRenderTestOf<TimeDeltaGauge>
{
    Q_OBJECT

    void show_gauge(QSize size = QSize(600, 200))
    {
        show_kind("TimeDeltaGauge", size, BACKGROUND);
        if (m_gauge)
            m_clock.advance(0.3); // the first refresh: the empty element
    }

    static QQuickItem *part(QQuickItem *item, const char *name) { return named_part(item, name); }

private slots:
    void bar_side_colour_and_text_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ahead");
        QTest::addColumn<int>("side"); // the bar grows to the right (1), to the left (-1), none (0)
        QTest::addColumn<double>("share"); // its length, a share of the width less the label's
        QTest::newRow("ahead") << -1.5 << QString::fromUtf8("-1.5∆") << true << 1 << 0.25;
        QTest::newRow("behind") << 1.2 << QString::fromUtf8("+1.2∆") << false << -1 << 0.2;
        QTest::newRow("behind beyond the range") << 4.0 << QString::fromUtf8("+4.0∆") << false << -1 << 0.5;
        QTest::newRow("ahead beyond the range") << -7.3 << QString::fromUtf8("-7.3∆") << true << 1 << 0.5;
        QTest::newRow("level") << 0.0 << QString::fromUtf8("+0.0∆") << false << 0 << 0.0;
        QTest::newRow("a hair ahead") << -0.04 << QString::fromUtf8("-0.0∆") << true << 1 << 0.04 / 6;
    }

    void bar_side_colour_and_text()
    {
        QFETCH(double, delta);
        QFETCH(QString, text);
        QFETCH(bool, ahead);
        QFETCH(int, side);
        QFETCH(double, share);
        show_gauge();
        const SourceRef lap(6, 31);
        m_gauge->add_results({DELTA}, make_results({make_column(DELTA, lap, {0.3, delta}, -5, 5, 2, "sec")}));
        m_clock.advance(0.3);
        TimeDeltaElement *element = m_gauge->element_for(lap);
        QVERIFY(element);
        m_gauge->update_data_index(lap, 1);
        const QImage shot = frame();

        QCOMPARE(element->formatted_delta(), text);
        QQuickItem *label = part(element, "delta_value");
        QCOMPARE(label->property("text").toString(), text);
        const QColor colour = ahead ? GREEN : ORANGE;
        const QColor other = ahead ? ORANGE : GREEN;
        const QRect box = RenderHarness::item_rect(part(element, "delta_box"));
        const QRect band = RenderHarness::item_rect(element).adjusted(0, int(element->height() * 0.2) + 2, 0,
                                                                       -int(element->height() * 0.2) - 2);
        QVERIFY(!box.isEmpty() && !band.isEmpty());
        // The label: black text on a box of the bar's colour.
        QVERIFY(RenderHarness::count_color(shot, colour, 30, box) > box.width() * box.height() / 4);
        QVERIFY(RenderHarness::count_color(shot, BLACK, 30, box) > 50);
        QCOMPARE(RenderHarness::count_color(shot, other, 30), 0);

        // The bar beside the label: as long as its share of the width less the label's.
        const QRect left(band.left(), band.top(), box.left() - band.left(), band.height());
        const QRect right(box.right() + 1, band.top(), band.right() - box.right(), band.height());
        const double expected = share * (element->width() - label->width()) - 5;
        const int left_count = RenderHarness::count_color(shot, colour, 30, left);
        const int right_count = RenderHarness::count_color(shot, colour, 30, right);
        const int grown = side > 0 ? right_count : left_count;
        const int other_side = side > 0 ? left_count : right_count;
        QCOMPARE(other_side, 0);
        if (side == 0) {
            QCOMPARE(grown, 0);
            QCOMPARE(element->bar_width(), 0.0);
        } else if (expected > 2) {
            const double length = double(grown) / band.height();
            QVERIFY2(qAbs(length - expected) <= 2.0, qPrintable(QStringLiteral("%1 %2").arg(length).arg(expected)));
        }
    }

    void an_empty_element_shows_before_data_arrives()
    {
        show_gauge();
        QCOMPARE(m_gauge->elements_count(), 1);
        TimeDeltaElement *element = m_gauge->elements().first();
        const QImage shot = frame();
        QCOMPARE(part(element, "delta_value")->property("text").toString(), QString::fromUtf8("+0.0∆"));
        const QRect box = RenderHarness::item_rect(part(element, "delta_box"));
        QVERIFY(RenderHarness::count_color(shot, ORANGE, 30, box) > box.width() * box.height() / 4);
        // No bar: nothing orange outside the label's box.
        QCOMPARE(RenderHarness::count_color(shot, ORANGE, 30), RenderHarness::count_color(shot, ORANGE, 30, box));
    }

    void three_laps_stack_in_order_and_a_late_index_keeps_the_value()
    {
        show_gauge(QSize(500, 400));
        const QList<SourceRef> laps{SourceRef(2, 31), SourceRef(3, 31), SourceRef(4, 31)};
        const double deltas[] = {-2.0, 1.0, 2.5};
        for (int i = 0; i < 3; ++i)
            m_gauge->add_results({DELTA}, make_results({make_column(DELTA, laps[i], {deltas[i]}, -5, 5, 2, "sec")}));
        m_clock.advance(0.3);
        QCOMPARE(m_gauge->elements_count(), 3);
        for (int i = 0; i < 3; ++i)
            m_gauge->update_data_index(laps[i], 0);
        const QImage shot = frame();
        QList<QRect> rects;
        for (const SourceRef &lap : laps)
            rects << RenderHarness::item_rect(m_gauge->element_for(lap));
        // Stacked top to bottom in their order, within 5 % and 6 % of free height, 10 dp apart.
        QVERIFY(rects[0].top() >= 19 && rects[0].bottom() < rects[1].top() && rects[1].bottom() < rects[2].top());
        QVERIFY(rects[2].bottom() <= 400 - 24);
        QVERIFY(RenderHarness::count_color(shot, GREEN, 30, rects[0]) > 500);
        QVERIFY(RenderHarness::count_color(shot, ORANGE, 30, rects[1]) > 500);
        QVERIFY(RenderHarness::count_color(shot, ORANGE, 30, rects[2]) > 500);
        QCOMPARE(RenderHarness::count_color(shot, ORANGE, 30, rects[0]), 0);

        // An index past the lap's end is refused and the value stays.
        QVERIFY(!m_gauge->deliver_data_index(laps[0], 5));
        QCOMPARE(m_gauge->element_for(laps[0])->formatted_delta(), QString::fromUtf8("-2.0∆"));
    }
};

QTEST_MAIN(TestTimeDeltaRender)
#include "tst_time_delta_render.moc"
