// The plotting widget rendered in a window: lines where their values put them, each against its
// own y range, clipped to the plot area, broken at gaps; grid lines and border; the marker line
// following range and size changes; tick labels; live growth extending the line.
#include "uix/graph/graph.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::testing;

namespace {

const QColor RED(255, 0, 0);
const QColor CYAN(0, 255, 255);
const QColor GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);

// A graph of 400 x 200 at (0, 0) of the window: plot area 2..398 x 2..198 (padding 2).
const char *GRAPH_QML = R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 200
    Graph {
        objectName: "graph"
        width: 400; height: 200
        padding: 2
        xmin: 0; xmax: 100; ymin: 0; ymax: 100
        y_ticks_major: 25; y_grid: true
        x_ticks_major: 50; x_grid: true
        tick_color: "#00ff00"
        border_color: "#0000ff"
        LinePlot { objectName: "red"; color: "#ff0000"; line_width: 3 }
        LinePlot { objectName: "cyan"; color: "#00ffff"; line_width: 3 }
    }
}
)";

// The rows (or columns) of the area in which at least `min` pixels have the colour.
QList<int> lines_of(const QImage &shot, const QColor &color, const QRect &area, bool rows, int min)
{
    QList<int> found;
    const int n = rows ? area.height() : area.width();
    for (int i = 0; i < n; ++i) {
        const QRect strip = rows ? QRect(area.left(), area.top() + i, area.width(), 1)
                                 : QRect(area.left() + i, area.top(), 1, area.height());
        if (RenderHarness::count_color(shot, color, 40, strip) >= min)
            found << (rows ? area.top() + i : area.left() + i);
    }
    return found;
}

} // namespace

class TestGraphRender : public QObject
{
    Q_OBJECT

    std::unique_ptr<RenderHarness> m_harness;
    Graph *m_graph = nullptr;
    LinePlot *m_red = nullptr;
    LinePlot *m_cyan = nullptr;

    QImage shot() { return m_harness->grab_window(); }

private slots:
    void init()
    {
        m_harness = std::make_unique<RenderHarness>(QSize(400, 200), Qt::black);
        QQuickItem *root = m_harness->show(GRAPH_QML);
        QVERIFY2(root, qPrintable(m_harness->errors().join('\n')));
        m_graph = root->findChild<Graph *>("graph");
        m_red = root->findChild<LinePlot *>("red");
        m_cyan = root->findChild<LinePlot *>("cyan");
        QVERIFY(m_graph && m_red && m_cyan);
        m_graph->add_plot(m_red);
        m_graph->add_plot(m_cyan);
    }
    void cleanup() { m_harness.reset(); }

    void lines_stand_at_their_values_each_against_its_own_range()
    {
        // The red line against the graph's 0..100, the cyan one against 0..50 of its own:
        // the same value 25 stands at a quarter and at half of the height.
        m_red->set_points({{0, 25}, {50, 25}, {100, 25}, {150, 25}});
        m_cyan->set_ymin(0.0);
        m_cyan->set_ymax(50.0);
        m_cyan->set_points({{0, 25}, {100, 25}, {150, 25}});
        const QImage image = shot();
        const QRect plot(3, 3, 394, 194);
        const QList<int> red_rows = lines_of(image, RED, plot, true, 300);
        const QList<int> cyan_rows = lines_of(image, CYAN, plot, true, 300);
        QVERIFY2(!red_rows.isEmpty() && !cyan_rows.isEmpty(), "both lines drawn across");
        // Upward: y 25 of 0..100 is 2 + 0.25 * 196 = 51 from the bottom, row 149 of the window.
        QVERIFY2(std::abs(red_rows[red_rows.size() / 2] - 149) <= 2, qPrintable(QString::number(red_rows[0])));
        QVERIFY2(std::abs(cyan_rows[cyan_rows.size() / 2] - 100) <= 2, qPrintable(QString::number(cyan_rows[0])));
        // About three pixels wide, and clipped to the plot area: nothing in the padding.
        QVERIFY(red_rows.size() >= 2 && red_rows.size() <= 4);
        QCOMPARE(RenderHarness::count_color(image, RED, 40, QRect(0, 0, 2, 200)), 0);
        QCOMPARE(RenderHarness::count_color(image, RED, 40, QRect(398, 0, 2, 200)), 0);
    }

    void grid_lines_and_border_in_their_colours()
    {
        const QImage image = shot();
        // y ticks every 25 of 0..100: five rows across the plot area; x ticks at 0, 50, 100.
        const QList<int> rows = lines_of(image, GREEN, QRect(3, 0, 394, 200), true, 300);
        QCOMPARE(rows.size(), 3); // 25, 50, 75: the ends lie under the border
        const QList<int> columns = lines_of(image, GREEN, QRect(0, 3, 400, 194), false, 150);
        QCOMPARE(columns.size(), 1); // 50: 0 and 100 lie under the border
        QVERIFY(std::abs(columns[0] - 200) <= 1);
        // The border runs around the plot area.
        QVERIFY(RenderHarness::count_color(image, BLUE, 40, QRect(0, 0, 400, 4)) >= 390);
        QVERIFY(RenderHarness::count_color(image, BLUE, 40, QRect(0, 196, 400, 4)) >= 390);
        QVERIFY(RenderHarness::count_color(image, BLUE, 40, QRect(0, 0, 4, 200)) >= 190);

        // No major distance: no grid on that axis, grid switched on or not.
        m_graph->set_x_ticks_major(0);
        QCOMPARE(lines_of(shot(), GREEN, QRect(0, 3, 400, 194), false, 150).size(), 0);
    }

    void a_gap_breaks_the_line_and_it_goes_on_after()
    {
        const double nan = std::nan("");
        std::vector<QPointF> points;
        for (int x = 0; x <= 100; ++x)
            points.emplace_back(x, x >= 40 && x < 60 ? nan : 50.0);
        m_red->set_points(points);
        const QImage image = shot();
        // x 45..55 maps to about 180..218 in the window.
        QCOMPARE(RenderHarness::count_color(image, RED, 40, QRect(182, 3, 34, 194)), 0);
        QVERIFY(RenderHarness::count_color(image, RED, 40, QRect(20, 3, 120, 194)) > 200);
        QVERIFY(RenderHarness::count_color(image, RED, 40, QRect(260, 3, 120, 194)) > 200);
    }

    void the_marker_follows_range_and_size_changes()
    {
        m_graph->set_tick_color(Qt::black);
        m_graph->set_marker_color(Qt::white);
        m_graph->set_marker_x(25.0);
        auto marker_column = [this]() {
            const QImage image = shot();
            const QList<int> columns = lines_of(image, Qt::white, QRect(0, 3, m_graph->width(), 190), false, 150);
            return columns.size() == 1 ? columns[0] : -columns.size();
        };
        // A quarter across the plot area (2 + 0.25 * 396 = 101).
        QCOMPARE(marker_column(), 101);
        m_graph->set_xmax(50.0); // the range halves: the marker stands in the middle
        QCOMPARE(marker_column(), 200);
        m_graph->setWidth(200); // the graph narrows: the middle moves with it
        QCOMPARE(marker_column(), 100);
        m_graph->set_xmax(25.0); // at the right edge of the plot area
        QVERIFY(std::abs(marker_column() - 197) <= 1);
        m_graph->set_xmin(25.0); // an empty range leaves it where it was
        QVERIFY(std::abs(marker_column() - 197) <= 1);
        m_graph->set_marker_x(std::nullopt);
        QCOMPARE(marker_column(), 0);
    }

    void tick_labels_stand_under_their_ticks()
    {
        m_graph->set_x_grid_label(true);
        m_graph->set_label_options({{"color", QVariantList{1.0, 1.0, 1.0, 1.0}}, {"bold", true}});
        m_graph->set_tick_color(Qt::black);
        m_graph->set_border_color(Qt::black);
        const QImage image = shot();
        QStringList texts;
        for (GraphLabel *label : m_graph->labels())
            texts << label->text();
        QCOMPARE(texts, (QStringList{"0", "50", "100"}));
        // The plot area gives way to the row of labels, which are drawn in white.
        QVERIFY(m_graph->plot_area().bottom > 10);
        const QRect middle = RenderHarness::item_rect(m_graph->labels()[1]);
        QVERIFY(std::abs(middle.center().x() - 200) <= 15);
        QVERIFY(RenderHarness::count_color(image, Qt::white, 60, middle) > 10);
    }

    void live_growth_extends_the_line()
    {
        std::vector<QPointF> points;
        for (int x = 0; x <= 50; ++x)
            points.emplace_back(x, 50);
        m_red->set_points(points);
        QCOMPARE(RenderHarness::count_color(shot(), RED, 40, QRect(240, 3, 150, 194)), 0);
        for (int x = 51; x <= 100; ++x)
            m_red->append_points({QPointF(x, 50)});
        QVERIFY(RenderHarness::count_color(shot(), RED, 40, QRect(240, 3, 150, 194)) > 300);
        QCOMPARE(m_red->full_rebuilds(), 1);
        m_red->drop_front(25);
        const QImage image = shot();
        QCOMPARE(RenderHarness::count_color(image, RED, 40, QRect(3, 3, 90, 194)), 0);
        QVERIFY(RenderHarness::count_color(image, RED, 40, QRect(110, 3, 280, 194)) > 600);
    }

    void plots_join_and_leave_once()
    {
        QCOMPARE(m_graph->plots().size(), 2);
        m_graph->add_plot(m_red);
        QCOMPARE(m_graph->plots().size(), 2);
        LinePlot stranger;
        m_graph->remove_plot(&stranger);
        m_graph->remove_plot(nullptr);
        QCOMPARE(m_graph->plots().size(), 2);
        m_red->set_points({{0, 50}, {100, 50}, {150, 50}});
        QVERIFY(RenderHarness::count_color(shot(), RED, 40) > 300);
        m_graph->remove_plot(m_red);
        QCOMPARE(m_graph->plots(), QList<Plot *>{m_cyan});
        QCOMPARE(RenderHarness::count_color(shot(), RED, 40), 0);
    }
};

QTEST_MAIN(TestGraphRender)
#include "tst_graph_render.moc"
