// A dashboard page of line charts: 12 chart gauges (a 3 x 4 grid in a 1200 x 675 scene), each
// drawing 3 laps of 6000 samples. Measured in one run, against the same polylines drawn by a
// minimal scene-graph item (one 1-pixel line strip of all 6000 points per lap and chart, mapped
// anew and uploaded at each redraw: the anchor):
//
//   BM_chart_page_redraw     every chart's visible range changes (a zoom step) and one frame is
//                            rendered: each line thinned and tessellated anew
//   BM_anchor_page_redraw    the anchor: the 36 polylines mapped to the new range and uploaded
//   BM_chart_page_pan        every chart pans by a pixel (the drawings move, nothing is made anew)
//   BM_chart_page_live       a live sample: the third lap of every chart is live and full, one
//                            sample appended and the oldest dropped, the dashboard's
//                            update_data and marker move on every chart, one frame
//   BM_anchor_polyline_tail  the anchor's tail: one sample appended to one polyline (the oldest
//                            dropped), that polyline uploaded, one frame
//
// The last line is "ratio: X": BM_chart_page_redraw over BM_anchor_page_redraw. Run under
// xvfb-run (Mesa's OpenGL).
#include "bench/gauge/offscreen_scene.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/color/color_sequence.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

#include <cmath>
#include <cstring>

using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(1200, 675);
constexpr int COLUMNS = 3;
constexpr int ROWS = 4;
constexpr int LAPS = 3;
constexpr int SAMPLES = 6000;
OffscreenScene *g_scene = nullptr;

QRectF cell(int i)
{
    const double w = double(SIZE.width()) / COLUMNS;
    const double h = double(SIZE.height()) / ROWS;
    return QRectF((i % COLUMNS) * w, (i / COLUMNS) * h, w, h);
}

double speed(int lap, int i) { return 80 + 50 * std::sin(i * 0.004 + lap) + 10 * std::sin(i * 0.07); }
double minutes(int i) { return i * 0.1 / 60; }

// The anchor: a bare item holding one 1-pixel line strip per polyline; a redraw maps every point
// of every polyline to the cell's range and uploads it.
class MinimalPolylines : public QQuickItem
{
public:
    struct Line
    {
        std::vector<QPointF> points;
        int cell = 0;
        bool dirty = true;
    };
    std::vector<Line> lines;
    double xmin = 0;
    double xmax = minutes(SAMPLES - 1);

    explicit MinimalPolylines(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

    // The page's 36 polylines, drawn once.
    void fill()
    {
        setSize(SIZE);
        for (int c = 0; c < COLUMNS * ROWS; ++c)
            for (int lap = 0; lap < LAPS; ++lap) {
                Line line;
                line.cell = c;
                for (int k = 0; k < SAMPLES; ++k)
                    line.points.emplace_back(minutes(k), speed(lap, k));
                lines.push_back(std::move(line));
            }
        g_scene->frame();
    }

    void redraw_all()
    {
        for (Line &line : lines)
            line.dirty = true;
        update();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *) override
    {
        QSGNode *root = old_node;
        if (!root) {
            root = new QSGNode;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                auto *node = new QSGGeometryNode;
                auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
                geometry->setDrawingMode(QSGGeometry::DrawLineStrip);
                geometry->setLineWidth(1);
                node->setGeometry(geometry);
                node->setFlag(QSGNode::OwnsGeometry);
                auto *material = new QSGFlatColorMaterial;
                material->setColor(QColor::fromHsv(int(i * 37 % 360), 200, 255));
                node->setMaterial(material);
                node->setFlag(QSGNode::OwnsMaterial);
                root->appendChildNode(node);
            }
        }
        QSGNode *child = root->firstChild();
        for (Line &line : lines) {
            auto *node = static_cast<QSGGeometryNode *>(child);
            child = child->nextSibling();
            if (!line.dirty)
                continue;
            line.dirty = false;
            const QRectF r = cell(line.cell);
            const double sx = r.width() / (xmax - xmin);
            const double sy = r.height() / 200.0;
            QSGGeometry *g = node->geometry();
            g->allocate(int(line.points.size()));
            QSGGeometry::Point2D *v = g->vertexDataAsPoint2D();
            for (std::size_t k = 0; k < line.points.size(); ++k)
                v[k].set(float(r.left() + (line.points[k].x() - xmin) * sx),
                         float(r.bottom() - line.points[k].y() * sy));
            node->markDirty(QSGNode::DirtyGeometry);
        }
        return root;
    }
};

// The page: 12 charts, each with 3 laps (the third live when `live`).
struct ChartPage
{
    ManualClock clock;
    DefaultClockScope scope{&clock};
    ColorSequence sequence;
    std::vector<std::unique_ptr<LineChartGaugeBase>> charts;
    std::vector<ChannelResults> laps;

    explicit ChartPage(bool live)
    {
        for (int lap = 0; lap < LAPS; ++lap) {
            const SourceRef source = lap == LAPS - 1 && live ? SourceRef::live(1) : SourceRef(lap + 1, 1);
            std::vector<double> times, speeds, distances;
            for (int i = 0; i < SAMPLES; ++i) {
                times.push_back(minutes(i));
                speeds.push_back(speed(lap, i));
                distances.push_back(i * 0.7);
            }
            laps.push_back(make_results({make_column("Speed", source, speeds, 0, 200),
                                         make_column("ElapsedTime", source, times, 0, 3),
                                         make_column("Distance", source, distances, 0, 5000)}));
        }
        for (int i = 0; i < COLUMNS * ROWS; ++i) {
            QQmlComponent component(g_scene->engine());
            component.setData("import Brimla.GaugeKinds\nLineChartGauge {}\n", QUrl());
            std::unique_ptr<LineChartGaugeBase> chart(qobject_cast<LineChartGaugeBase *>(component.create()));
            if (!chart)
                qFatal("bench_chart_page: %s", qPrintable(component.errorString()));
            chart->set_color_sequence(&sequence);
            chart->setParentItem(g_scene->content());
            chart->setPosition(cell(i).topLeft());
            chart->setSize(cell(i).size());
            for (const ChannelResults &lap : laps)
                chart->add_results({"Speed", "ElapsedTime", "Distance"}, lap);
            charts.push_back(std::move(chart));
        }
        g_scene->frame();
    }
    ~ChartPage()
    {
        for (auto &chart : charts)
            chart->setParentItem(nullptr);
    }
};

void BM_chart_page_redraw(benchmark::State &state)
{
    ChartPage page(false);
    const double end = minutes(SAMPLES - 1);
    int i = 0;
    for (auto _ : state) {
        const double xmin = (++i % 2) ? 0.05 * end : 0.0; // a zoom step and back: each line anew
        for (auto &chart : page.charts)
            chart->chart()->set_xmin(xmin);
        g_scene->frame();
    }
}

void BM_anchor_page_redraw(benchmark::State &state)
{
    MinimalPolylines anchor(g_scene->content());
    anchor.fill();
    const double end = minutes(SAMPLES - 1);
    int i = 0;
    for (auto _ : state) {
        anchor.xmin = (++i % 2) ? 0.05 * end : 0.0;
        anchor.redraw_all();
        g_scene->frame();
    }
    anchor.setParentItem(nullptr);
}

void BM_chart_page_pan(benchmark::State &state)
{
    ChartPage page(false);
    const double end = minutes(SAMPLES - 1);
    for (auto &chart : page.charts) {
        chart->chart()->set_xmin(0.2 * end);
        chart->chart()->set_xmax(0.8 * end);
    }
    g_scene->frame();
    const double step = 0.6 * end / 400; // about a pixel
    int i = 0;
    for (auto _ : state) {
        const double shift = (++i % 2) ? step : 0.0;
        for (auto &chart : page.charts) {
            chart->chart()->set_xmin(0.2 * end + shift);
            chart->chart()->set_xmax(0.8 * end + shift);
        }
        g_scene->frame();
    }
}

void BM_chart_page_live(benchmark::State &state)
{
    ChartPage page(true);
    const ChannelResults &live = page.laps.back();
    const SourceRef source = SourceRef::live(1);
    int i = SAMPLES;
    for (auto _ : state) {
        ++i;
        append_samples(live.value("Speed"), {speed(2, i)});
        append_samples(live.value("Distance"), {i * 0.7});
        const auto [appended, removed] = append_samples(live.value("ElapsedTime"), {minutes(i)});
        for (auto &chart : page.charts) {
            chart->update_data(source, appended, removed);
            chart->deliver_data_index(source, SAMPLES - 1);
        }
        page.clock.advance(0.1);
        g_scene->frame();
    }
    int rebuilds = 0;
    for (auto &chart : page.charts)
        rebuilds += chart->channel_plot(ChannelPlot::key(source, "Speed"))->plot->full_rebuilds();
    state.counters["live line drawn anew"] = double(rebuilds) / double(page.charts.size());
}

void BM_anchor_polyline_tail(benchmark::State &state)
{
    MinimalPolylines anchor(g_scene->content());
    anchor.fill();
    int i = SAMPLES;
    for (auto _ : state) {
        ++i;
        MinimalPolylines::Line &line = anchor.lines.back();
        line.points.erase(line.points.begin());
        line.points.emplace_back(minutes(i), speed(2, i));
        line.dirty = true;
        anchor.update();
        g_scene->frame();
    }
    anchor.setParentItem(nullptr);
}

BENCHMARK(BM_chart_page_redraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_anchor_page_redraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_chart_page_pan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_chart_page_live)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_anchor_polyline_tail)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    gauge_kinds_testing::import_gauge_kinds_plugins();
    OffscreenScene scene(SIZE);
    g_scene = &scene;
    initialize_benchmarks(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_scene = nullptr;
    const double ours = reporter.seconds["BM_chart_page_redraw"];
    const double anchor = reporter.seconds["BM_anchor_page_redraw"];
    const double live = reporter.seconds["BM_chart_page_live"];
    const double tail = reporter.seconds["BM_anchor_polyline_tail"];
    if (live > 0 && tail > 0)
        std::printf("live sample over one polyline's tail: %.2f\n", live / tail);
    if (ours > 0 && anchor > 0)
        std::printf("ratio: %.2f\n", ours / anchor);
    return 0;
}
