// Frames per second of a 1080p clip (made with ffmpeg at start): the video widget stepping
// frame by frame through it in a 1200 x 675 window, each frame decoded, scaled to the widget,
// handed over and drawn (decode-to-screen), against the bare libav loop that decodes and
// converts the same frames to RGBA at the same size. Prints both and, last, "ratio: X" (anchor
// frames per second over the widget's: how many times slower to screen). Run under xvfb-run.
#include "uix/testing/render_harness.h"
#include "uix/video/custom_video.h"
#include "uix/video/custom_video_ffmpeg.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int FRAMES = 120;
QString g_clip;
double g_anchor_fps = 0, g_widget_fps = 0;

QString make_clip(const QTemporaryDir &dir)
{
    const QString file = dir.filePath("hd.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30",
                            "-frames:v", QString::number(FRAMES), "-c:v", "libx264", "-preset", "veryfast",
                            "-pix_fmt", "yuv420p", file});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0 ? file : QString();
}

// Decodes every frame and converts it to RGBA at 1200 x 675; answers the frames done.
int bare_decode(const QString &file)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, file.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    ctx->thread_count = 0;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *sws = nullptr;
    QImage image(1200, 675, QImage::Format_RGBA8888);
    int frames = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), 1200, 675,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
            int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            ++frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream)
            avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        drain();
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return frames;
}

void BM_BareDecode(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int frames = bare_decode(g_clip);
        g_anchor_fps = frames / (timer.nsecsElapsed() / 1e9);
        state.counters["fps"] = g_anchor_fps;
    }
}

void BM_WidgetToScreen(benchmark::State &state)
{
    for (auto _ : state) {
        brimla::testing::RenderHarness h(QSize(1200, 675));
        auto *video = qobject_cast<brimla::CustomVideo *>(
            h.show("import Brimla.Uix\nCustomVideo { width: 1200; height: 675 }"));
        video->set_source(g_clip);
        if (!QTest::qWaitFor([&] { return video->loaded(); }, 20000)) {
            state.SkipWithError("the clip did not load");
            return;
        }
        int frames = 0;
        QElapsedTimer timer;
        timer.start();
        bool ended = false;
        int swapped = 0;
        QObject::connect(h.window(), &QQuickWindow::frameSwapped, [&] { ++swapped; });
        QObject::connect(video, &brimla::CustomVideo::end_of_stream, [&] { ended = true; });
        while (!ended && frames < FRAMES - 1) {
            video->load_next_frame();
            if (!QTest::qWaitFor([&] { return video->frame_rendered() || ended; }, 5000))
                break;
            if (ended)
                break;
            // The frame's texture uploaded and drawn: the window's next swap.
            const int before = swapped;
            if (!QTest::qWaitFor([&] { return swapped > before; }, 5000))
                break;
            ++frames;
        }
        g_widget_fps = frames / (timer.nsecsElapsed() / 1e9);
        state.counters["fps"] = g_widget_fps;
    }
}

BENCHMARK(BM_BareDecode)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetToScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_clip = make_clip(dir);
    if (g_clip.isEmpty()) {
        std::fprintf(stderr, "bench_video_decode: ffmpeg could not make the clip\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("anchor (bare decode) fps: %.1f\nwidget (decode to screen) fps: %.1f\n", g_anchor_fps, g_widget_fps);
    std::printf("ratio: %.2f\n", g_widget_fps > 0 ? g_anchor_fps / g_widget_fps : 0.0);
    return 0;
}
