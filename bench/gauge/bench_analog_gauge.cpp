// One analog gauge's cost per live sample: the host moves it to the newest index, time moves on
// by one sample (50 Hz), and one frame is rendered (polish, sync, render, finish). The anchor
// is the same frame of a bare QQuickPaintedItem of the same size that repaints one rectangle.
// Frames render into an offscreen OpenGL target through QQuickRenderControl, so both measure
// exactly one frame each and nothing waits for a screen. Run under xvfb-run (Mesa's OpenGL).
// The last line is "ratio: X", the gauge's time per sample over the anchor's.
#include "core/timing/clock.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/qml_engine.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(300, 300);

// The anchor: a painted item that repaints one rectangle.
class BareItem : public QQuickPaintedItem
{
public:
    explicit BareItem(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    int shade = 0;
    void paint(QPainter *painter) override { painter->fillRect(boundingRect(), QColor(shade % 256, 40, 40)); }
};

// An offscreen Qt Quick scene rendered one frame at a time.
class OffscreenScene
{
public:
    OffscreenScene()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        m_context.create();
        m_surface.setFormat(m_context.format());
        m_surface.create();
        m_context.makeCurrent(&m_surface);
        m_window = std::make_unique<QQuickWindow>(&m_control);
        m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&m_context));
        if (!m_control.initialize())
            qFatal("bench_analog_gauge: could not initialise the render control");
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(SIZE, QOpenGLFramebufferObject::CombinedDepthStencil);
        m_window->setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(m_fbo->texture(), SIZE));
        m_window->resize(SIZE);
        m_window->contentItem()->setSize(SIZE);
        m_engine = std::make_unique<QQmlEngine>();
        setup_qml_engine(m_engine.get());
    }

    ~OffscreenScene()
    {
        m_engine.reset();
        m_window.reset();
        m_fbo.reset();
        m_context.doneCurrent();
    }

    QQuickItem *content() { return m_window->contentItem(); }
    QQmlEngine *engine() { return m_engine.get(); }

    void frame()
    {
        m_control.polishItems();
        m_control.beginFrame();
        m_control.sync();
        m_control.render();
        m_control.endFrame();
        m_context.functions()->glFinish();
    }

private:
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    QQuickRenderControl m_control;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<QQmlEngine> m_engine;
};

OffscreenScene *g_scene = nullptr;

void BM_bare_painted_item_repaint(benchmark::State &state)
{
    BareItem item(g_scene->content());
    item.setSize(SIZE);
    g_scene->frame();
    for (auto _ : state) {
        ++item.shade;
        item.update();
        g_scene->frame();
    }
    item.setParentItem(nullptr);
}

void BM_analog_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    Clock::set_default_clock(&clock);
    {
        QQmlComponent component(g_scene->engine());
        component.setData("import Brimla.Gauge\nAnalogGauge { width: 300; height: 300 }", QUrl());
        std::unique_ptr<AnalogGauge> gauge(qobject_cast<AnalogGauge *>(component.create()));
        if (!gauge)
            qFatal("bench_analog_gauge: %s", qPrintable(component.errorString()));
        gauge->setParentItem(g_scene->content());
        // A full live lap of 6000 samples, the default look (ticks, labels, sweep, needle, texts).
        const SourceRef live = SourceRef::live(1234);
        std::vector<double> samples;
        for (int i = 0; i < 6000; ++i)
            samples.push_back(4500 + 3500 * std::sin(i * 0.01));
        const ChannelDataPtr column = make_column("RPM", live, samples, 0, 9000, 0, "rpm");
        gauge->add_results({"RPM"}, make_results({column}));
        clock.advance(3.0); // past the first seconds of deferred rebuilds
        g_scene->frame();
        int index = 0;
        for (auto _ : state) {
            index = (index + 1) % 6000;
            gauge->update_data_index(live, index);
            clock.advance(0.02);
            g_scene->frame();
        }
        gauge->setParentItem(nullptr);
    }
    Clock::set_default_clock(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_analog_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps each run's real time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.iterations > 0) {
                const std::string name = run.benchmark_name();
                seconds[name.substr(0, name.find('/'))] = run.real_accumulated_time / double(run.iterations);
            }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    OffscreenScene scene;
    g_scene = &scene;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_scene = nullptr;
    const double anchor = reporter.seconds["BM_bare_painted_item_repaint"];
    const double gauge = reporter.seconds["BM_analog_gauge_sample"];
    if (anchor > 0 && gauge > 0)
        std::printf("ratio: %.2f\n", gauge / anchor);
    return 0;
}
