#pragma once

// What the dial-gauge benchmarks share: an offscreen Qt Quick scene rendered one frame at a time
// through QQuickRenderControl (so a frame is measured whole and nothing waits for a screen), the
// anchor item (a bare QQuickPaintedItem that repaints one rectangle), and a reporter that keeps
// each run's time per iteration for the closing "ratio: X" line. Run under xvfb-run (Mesa's
// OpenGL).
#include "core/timing/clock.h"
#include "uix/qml_engine.h"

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

#include "bench/common/benchmark_setup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brimla::bench {

// The anchor: a painted item that repaints one rectangle.
class BareItem : public QQuickPaintedItem
{
public:
    explicit BareItem(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    int shade = 0;
    void paint(QPainter *painter) override { painter->fillRect(boundingRect(), QColor(shade % 256, 40, 40)); }
};

class OffscreenScene
{
public:
    explicit OffscreenScene(QSize size) : m_size(size)
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        m_context.create();
        m_surface.setFormat(m_context.format());
        m_surface.create();
        m_context.makeCurrent(&m_surface);
        m_window = std::make_unique<QQuickWindow>(&m_control);
        m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&m_context));
        if (!m_control.initialize())
            qFatal("OffscreenScene: could not initialise the render control");
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
        m_window->setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(m_fbo->texture(), size));
        m_window->resize(size);
        m_window->contentItem()->setSize(size);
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

    QSize size() const { return m_size; }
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

    // The anchor's loop: one repaint of the bare item per iteration.
    void run_anchor(benchmark::State &state)
    {
        BareItem item(content());
        item.setSize(m_size);
        frame();
        for (auto _ : state) {
            ++item.shade;
            item.update();
            frame();
        }
        item.setParentItem(nullptr);
    }

private:
    QSize m_size;
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    QQuickRenderControl m_control;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<QQmlEngine> m_engine;
};

// A gauge of the QML type `type` (of Brimla.Gauge) as large as the scene, on the scene's
// content item; `bench` names the benchmark in the fatal message of a type that cannot be made.
template<typename Gauge>
std::unique_ptr<Gauge> make_scene_gauge(OffscreenScene &scene, const char *type, const char *bench)
{
    QQmlComponent component(scene.engine());
    component.setData(QStringLiteral("import Brimla.Gauge\n%1 { width: %2; height: %3 }")
                          .arg(QLatin1String(type))
                          .arg(scene.size().width())
                          .arg(scene.size().height())
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<Gauge> gauge(qobject_cast<Gauge *>(component.create()));
    if (!gauge)
        qFatal("%s: %s", bench, qPrintable(component.errorString()));
    gauge->setParentItem(scene.content());
    return gauge;
}

// `clock` as the default clock while this lives (the gauges made meanwhile run on it).
class DefaultClockScope
{
public:
    explicit DefaultClockScope(Clock *clock) { Clock::set_default_clock(clock); }
    ~DefaultClockScope() { Clock::set_default_clock(nullptr); }
    DefaultClockScope(const DefaultClockScope &) = delete;
    DefaultClockScope &operator=(const DefaultClockScope &) = delete;
};

// 6000 samples of an engine-speed-like wave, 4500 ± 3500.
inline std::vector<double> rpm_wave()
{
    std::vector<double> samples;
    for (int i = 0; i < 6000; ++i)
        samples.push_back(4500 + 3500 * std::sin(i * 0.01));
    return samples;
}

// Keeps each run's real time per iteration for the closing ratio (`seconds`, by benchmark
// name): with repetitions asked for, the median of the repetitions. The aggregate rows (mean,
// median, standard deviation, coefficient of variation) are not times per iteration and are
// left out.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text, no colours: the last line is read as it stands.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                const std::string name = run.run_name.function_name;
                std::vector<double> &times = m_repetitions[name];
                times.push_back(run.real_accumulated_time / double(run.iterations));
                seconds[name] = median(times);
            }
    }

private:
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> m_repetitions;
};

// The main of a gauge benchmark: runs the registered benchmarks in one scene of `size` (handed
// to them through `scene_slot`) and prints "ratio: X", the time per iteration of
// `gauge_benchmark` over the bare item's repaint ("BM_bare_painted_item_repaint").
inline int run_against_bare_item(int argc, char **argv, QSize size, OffscreenScene *&scene_slot,
                                 const char *gauge_benchmark)
{
    OffscreenScene scene(size);
    scene_slot = &scene;
    initialize_benchmarks(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    scene_slot = nullptr;
    const double anchor = reporter.seconds["BM_bare_painted_item_repaint"];
    const double gauge = reporter.seconds[gauge_benchmark];
    if (anchor > 0 && gauge > 0)
        std::printf("ratio: %.2f\n", gauge / anchor);
    return 0;
}

} // namespace brimla::bench
