/*
 * Decodes one video source on a worker thread and hands scaled RGBA pictures to the Qt object that
 * owns it. Commands go down as flags in Shared, set under its mutex and followed by a notify where
 * the worker must react; DecoderThread::loop() picks them up between frames. Pictures come back
 * through a slot for the newest frame and a queued call to redraw(), which emits load and frame.
 * The thread starts with the first play() and ends at unload(), after which the object can't be
 * started again.
 */
#include "uix/video/custom_video_ffmpeg.h"

#include "core/util/logger.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <pthread.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace brimla {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One scaled RGBA picture and its presentation time in seconds from the stream's start.
struct DecodedFrame
{
    QImage image;
    double pts = 0.0;
};

QString av_error_text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

// Shared by pointer between the Qt object and the worker. The plain fields are used under the
// mutex, except setup_deadline, which the worker writes before opening the source and reads on its
// own thread.
struct CustomVideoFFmpeg::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    // Commands of the main loop.
    std::atomic<bool> quit{false};
    bool playing = false;
    bool step = false;
    // A single pending seek, not a queue: a newer request overwrites the fraction and precision of
    // one not yet begun.
    bool seek_pending = false;
    double seek_fraction = 0.0;
    bool seek_precise = false;
    // Where the picture stands: the newest seek asked for, or the newest frame played since.
    double standing_fraction = 0.0;
    // A length of 0 means that pictures keep the source's size.
    int out_length = 0;
    bool out_height_bound = true;
    // The newest-frame slot: replaced whole under the mutex, taken whole by the redraw.
    std::shared_ptr<DecodedFrame> slot;
    // Stays 0 when neither the container nor the stream tells its length.
    double duration = 0.0;
    QString state = QStringLiteral("stopped");
    QString error;
    // True while a redraw() call is queued, so a fast decoder doesn't fill the event queue with
    // them.
    std::atomic<bool> redraw_posted{false};
    std::atomic<bool> running{false};
    std::atomic<bool> published{false};
    // Set-up deadline, checked by FFmpeg's interrupt callback.
    std::atomic<bool> in_setup{true};
    SteadyClock::time_point setup_deadline;
    // FFmpeg reports a refused deadline as a general abort, so this flag is what lets the error
    // text name the timeout.
    std::atomic<bool> timed_out{false};
};

namespace {

// FFmpeg polls this during blocking input calls and gives up on a non-zero answer. That is how
// unload() can end a stalled network read and join the thread.
int interrupt_callback(void *opaque)
{
    auto *shared = static_cast<CustomVideoFFmpeg::Shared *>(opaque);
    if (shared->quit.load())
        return 1;
    if (shared->in_setup.load() && SteadyClock::now() > shared->setup_deadline) {
        shared->timed_out = true;
        return 1;
    }
    return 0;
}

// The FFmpeg objects of one open source; closed when it goes.
struct Player
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwsContext *sws = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    int stream = -1;
    AVRational time_base{1, 1};
    int64_t start_pts = 0;
    // Used when the stream gives no average frame rate.
    double frame_duration = 1.0 / CustomVideoFFmpeg::FRAME_RATE;
    bool draining = false;
    // Negative means that no picture has been converted since opening or the last seek.
    double last_pts = -1.0;

    // The free functions accept null pointers, so a player whose opening failed halfway is closed
    // by the same path.
    ~Player()
    {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);
    }
};

// Again means that a non-blocking camera has no packet ready yet, so the caller should wait
// briefly and retry.
enum class Decoded { Frame, Again, End, Quit };

// Runs on the worker thread and reaches the Qt object only through queued calls. The raw m_target
// pointer stays valid because the object's destructor joins this thread first.
class DecoderThread
{
public:
    DecoderThread(std::shared_ptr<CustomVideoFFmpeg::Shared> shared, QObject *target, video::VideoSource source,
                  QSize camera_resolution, double setup_timeout)
        : m_shared(std::move(shared)), m_target(target), m_source(std::move(source)),
          m_camera_resolution(camera_resolution), m_setup_timeout(setup_timeout)
    {
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "Next frame");
        if (open())
            loop();
        // FFmpeg's objects are closed on the thread that used them, before running turns false.
        m_player.reset();
        m_shared->running = false;
    }

private:
    void set_state(const QString &state)
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->state != QLatin1String("error"))
            m_shared->state = state;
    }

    void fail(const QString &reason)
    {
        // An unload aborts FFmpeg calls with errors too; those are not failures to report.
        if (m_shared->quit.load())
            return;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->state = QStringLiteral("error");
            m_shared->error = reason;
        }
        QMetaObject::invokeMethod(m_target, "report_failure", Qt::QueuedConnection, Q_ARG(QString, reason));
    }

    QString open_failure(int code) const
    {
        if (m_shared->timed_out.load())
            return QStringLiteral("set-up timed out");
        return av_error_text(code);
    }

    bool open()
    {
        m_shared->setup_deadline =
            SteadyClock::now() + std::chrono::milliseconds(qint64(std::max(0.0, m_setup_timeout) * 1000));
        m_shared->in_setup = true;
        m_player = std::make_unique<Player>();
        Player &p = *m_player;

        AVDictionary *options = nullptr;
        // FFmpeg refuses protocols outside this list, also for further addresses that the opened
        // source refers to.
        av_dict_set(&options, "protocol_whitelist", m_source.protocols.toUtf8().constData(), 0);
        const AVInputFormat *input_format = nullptr;
        // The context is allocated by hand because the interrupt callback must be in place before
        // avformat_open_input(), which can already block.
        p.format = avformat_alloc_context();
        p.format->interrupt_callback.callback = &interrupt_callback;
        p.format->interrupt_callback.opaque = m_shared.get();
        if (m_source.is_camera()) {
            static std::once_flag devices;
            // Device registration is global to the process, so one call serves all decoders.
            std::call_once(devices, [] { avdevice_register_all(); });
            input_format = av_find_input_format("video4linux2");
            const QByteArray size =
                QByteArray::number(m_camera_resolution.width()) + 'x' + QByteArray::number(m_camera_resolution.height());
            av_dict_set(&options, "input_format", "mjpeg", 0);
            av_dict_set(&options, "video_size", size.constData(), 0);
            av_dict_set(&options, "framerate", QByteArray::number(CustomVideoFFmpeg::FRAME_RATE).constData(), 0);
            av_dict_set(&options, "fflags", "nobuffer+genpts+discardcorrupt", 0);
            av_dict_set(&options, "avioflags", "direct", 0);
            av_dict_set(&options, "flush_packets", "1", 0);
            // Reads return at once when no camera frame is ready; decode_next() passes this on as
            // Again.
            p.format->flags |= AVFMT_FLAG_NONBLOCK;
            if (!input_format) {
                av_dict_free(&options);
                fail(QStringLiteral("no camera support"));
                return false;
            }
        } else {
            av_dict_set(&options, "fflags", "genpts", 0);
        }
        int rc = avformat_open_input(&p.format, m_source.url.toUtf8().constData(), input_format, &options);
        // After the call the dictionary holds the entries FFmpeg did not use, and it must be freed
        // on success and failure alike.
        av_dict_free(&options);
        if (rc < 0) {
            p.format = nullptr; // freed by avformat_open_input on failure
            fail(open_failure(rc));
            return false;
        }
        rc = avformat_find_stream_info(p.format, nullptr);
        if (rc < 0) {
            fail(open_failure(rc));
            return false;
        }
        const AVCodec *codec = nullptr;
        p.stream = av_find_best_stream(p.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (p.stream < 0 || !codec) {
            fail(m_shared->timed_out.load() ? QStringLiteral("set-up timed out") : QStringLiteral("no video stream"));
            return false;
        }
        AVStream *stream = p.format->streams[p.stream];
        // Only the video stream is read: subtitles and sound are left to FFmpeg to skip.
        for (unsigned i = 0; i < p.format->nb_streams; ++i)
            if (int(i) != p.stream)
                p.format->streams[i]->discard = AVDISCARD_ALL;
        p.codec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(p.codec, stream->codecpar);
        // Zero lets FFmpeg choose the number of decoding threads.
        p.codec->thread_count = 0;
        if (m_source.is_camera())
            p.codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // FFmpeg's own decoding threads take the name of the thread that starts them.
        pthread_setname_np(pthread_self(), "Video codec");
        rc = avcodec_open2(p.codec, codec, nullptr);
        pthread_setname_np(pthread_self(), "Next frame");
        if (rc < 0) {
            fail(av_error_text(rc));
            return false;
        }
        p.time_base = stream->time_base;
        p.start_pts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // The frame duration is the inverse of the rate: 30000/1001 frames per second gives about
        // 0.0334 s.
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            p.frame_duration = av_q2d(av_inv_q(stream->avg_frame_rate));
        double duration = 0.0;
        // The container's duration counts in units of AV_TIME_BASE, so 12500000 becomes 12.5 s.
        // The stream's own duration, in its time base, is the second choice.
        if (p.format->duration != AV_NOPTS_VALUE && p.format->duration > 0)
            duration = double(p.format->duration) / AV_TIME_BASE;
        else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            duration = double(stream->duration) * av_q2d(p.time_base);
        p.frame = av_frame_alloc();
        p.packet = av_packet_alloc();
        std::lock_guard lock(m_shared->mutex);
        m_shared->duration = duration;
        return true;
    }

    // The next decoded picture into p.frame.
    Decoded decode_next()
    {
        Player &p = *m_player;
        for (;;) {
            if (m_shared->quit.load())
                return Decoded::Quit;
            // Pictures are taken out before another packet is read. One packet may yield no
            // picture or several, so the loop reads on only when the decoder asks for more input.
            int rc = avcodec_receive_frame(p.codec, p.frame);
            if (rc == 0)
                return Decoded::Frame;
            if (rc == AVERROR_EOF)
                return Decoded::End;
            if (rc != AVERROR(EAGAIN))
                return Decoded::End;
            if (p.draining)
                return Decoded::End;
            rc = av_read_frame(p.format, p.packet);
            if (rc == AVERROR(EAGAIN))
                return Decoded::Again;
            if (rc < 0) {
                if (m_shared->quit.load())
                    return Decoded::Quit;
                if (m_shared->timed_out.load())
                    return Decoded::End;
                // A null packet tells the decoder that the input is over. It then gives out the
                // pictures it still holds, and End follows when they are used up.
                p.draining = true;
                avcodec_send_packet(p.codec, nullptr);
                continue;
            }
            if (p.packet->stream_index == p.stream)
                avcodec_send_packet(p.codec, p.packet);
            // Each packet read holds a reference that must be dropped before the next read, also
            // when it belongs to another stream.
            av_packet_unref(p.packet);
        }
    }

    double frame_pts() const
    {
        const Player &p = *m_player;
        // With a start of 9000 and a time base of 1/90000, a timestamp of 99000 gives 1.0 s. A
        // picture without a timestamp is placed one frame duration after the last one converted,
        // or at 0 if there is none.
        int64_t ts = p.frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = p.frame->pts;
        if (ts == AV_NOPTS_VALUE)
            return p.last_pts < 0 ? 0.0 : p.last_pts + p.frame_duration;
        return double(ts - p.start_pts) * av_q2d(p.time_base);
    }

    // The decoded picture scaled to the size asked for, as RGBA.
    DecodedFrame convert()
    {
        Player &p = *m_player;
        const int src_w = p.frame->width, src_h = p.frame->height;
        int length = 0;
        bool height_bound = true;
        {
            // The size is copied under a short lock so that scaling doesn't hold up the GUI
            // thread.
            std::lock_guard lock(m_shared->mutex);
            length = m_shared->out_length;
            height_bound = m_shared->out_height_bound;
        }
        int w = src_w, h = src_h;
        // Pictures are only made smaller. Height-bound at 600, a 1920 x 1080 picture becomes 1067
        // x 600; a 640 x 480 one keeps its size. The lower limit of 1 stops a very narrow picture
        // from rounding to nothing.
        if (length > 0 && src_w > 0 && src_h > 0) {
            if (height_bound) {
                h = std::min(length, src_h);
                w = std::max(1, int(std::lround(double(h) * src_w / src_h)));
            } else {
                w = std::min(length, src_w);
                h = std::max(1, int(std::lround(double(w) * src_h / src_w)));
            }
        }
        DecodedFrame out;
        out.pts = frame_pts();
        p.last_pts = out.pts;
        // The scaler is reused while sizes and format stay the same, and replaced when one of them
        // changes.
        p.sws = sws_getCachedContext(p.sws, src_w, src_h, AVPixelFormat(p.frame->format), w, h, AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!p.sws)
            return out;
        QImage image(w, h, QImage::Format_RGBA8888);
        uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        // QImage may pad its rows, so the stride comes from the image and not from the width.
        int dst_stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(p.sws, p.frame->data, p.frame->linesize, 0, src_h, dst, dst_stride);
        out.image = std::move(image);
        av_frame_unref(p.frame);
        return out;
    }

    void show(DecodedFrame frame, bool from_seek = false)
    {
        if (frame.image.isNull())
            return;
        {
            std::lock_guard lock(m_shared->mutex);
            // A frame played on stands for where the picture is unless a newer seek waits.
            if (!from_seek && !m_shared->seek_pending && m_shared->duration > 0)
                m_shared->standing_fraction = std::clamp(frame.pts / m_shared->duration, 0.0, 1.0);
            // A picture the GUI thread hasn't taken yet is dropped here in favour of the newer
            // one.
            m_shared->slot = std::make_shared<DecodedFrame>(std::move(frame));
        }
        // The first picture ends the set-up phase, and from then on the deadline no longer
        // interrupts reads.
        m_shared->in_setup = false;
        m_shared->published = true;
        m_eos_reported = false;
        // The slot is filled before the call is posted, and redraw() clears the flag before it
        // empties the slot, so a picture stored in between is still drawn.
        if (!m_shared->redraw_posted.exchange(true))
            QMetaObject::invokeMethod(m_target, "redraw", Qt::QueuedConnection);
    }

    void report_end()
    {
        if (m_eos_reported)
            return;
        m_eos_reported = true;
        QMetaObject::invokeMethod(m_target, "report_end_of_stream", Qt::QueuedConnection);
    }

    // Moves to the fraction of the duration and answers the frame there (nothing at the end).
    std::optional<DecodedFrame> seek_to(double fraction, bool precise)
    {
        Player &p = *m_player;
        double duration = 0.0;
        {
            std::lock_guard lock(m_shared->mutex);
            duration = m_shared->duration;
        }
        const double target = std::clamp(fraction, 0.0, 1.0) * duration;
        // Half of a 10 s video is 5 s, which at a time base of 1/90000 is 450000 units after
        // start_pts.
        const int64_t ts = p.start_pts + int64_t(std::llround(target / av_q2d(p.time_base)));
        // With ts as the upper limit, the demuxer lands at or before the target, from where
        // decoding can go forward to it.
        if (avformat_seek_file(p.format, p.stream, INT64_MIN, ts, ts, 0) < 0)
            av_seek_frame(p.format, p.stream, ts, AVSEEK_FLAG_BACKWARD);
        // Discards pictures from the old position and lets a decoder that was draining accept
        // packets again.
        avcodec_flush_buffers(p.codec);
        p.draining = false;
        p.last_pts = -1.0;
        std::optional<DecodedFrame> last;
        for (;;) {
            const Decoded d = decode_next();
            if (d == Decoded::Again) {
                wait_for(std::chrono::milliseconds(5));
                continue;
            }
            if (d != Decoded::Frame)
                return last;
            const double pts = frame_pts();
            // An imprecise seek takes the first picture decoded. A precise one allows half a
            // frame: at 25 frames per second and a target of 5.0 s, a picture from 4.98 s on is
            // accepted.
            if (!precise || pts >= target - p.frame_duration / 2)
                return convert();
            // Frames before the target are decoded and dropped; the last one stands in when
            // the stream ends first.
            if (pts + p.frame_duration >= duration - 1e-6)
                last = convert();
            else
                av_frame_unref(p.frame);
        }
    }

    void wait_for(std::chrono::milliseconds delay)
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->wake.wait_for(lock, delay, [this] { return m_shared->quit.load() || m_shared->seek_pending; });
    }

    void loop()
    {
        const bool camera = m_source.is_camera();
        // Survives a pause or a step request, so a frame already decoded is the next one shown and
        // not lost.
        std::optional<DecodedFrame> held; // decoded, not shown yet
        bool first_shown = false;
        bool at_end = false;
        // False whenever the link between the steady clock and presentation time is broken, by a
        // seek, a pause or a frame shown at once.
        bool origin_valid = false;
        SteadyClock::time_point origin;
        double origin_pts = 0.0;
        for (;;) {
            std::unique_lock lock(m_shared->mutex);
            if (m_shared->quit.load())
                return;
            if (m_shared->seek_pending) {
                const double fraction = m_shared->seek_fraction;
                const bool precise = m_shared->seek_precise;
                // Cleared before the seek runs, so a request that arrives meanwhile sets it anew
                // and is handled on the next pass.
                m_shared->seek_pending = false;
                lock.unlock();
                held.reset();
                origin_valid = false;
                if (auto frame = seek_to(fraction, precise)) {
                    at_end = false;
                    show(std::move(*frame), true);
                } else if (!m_shared->quit.load()) {
                    at_end = true;
                    report_end();
                }
                continue;
            }
            const bool stepping = m_shared->step;
            // The first picture is decoded whatever the play flag says. At the end of the stream
            // playing alone is not enough; it takes a seek or a step to go on.
            const bool wanted = !first_shown || stepping || (m_shared->playing && !at_end);
            if (!wanted) {
                m_shared->state = m_shared->playing ? QStringLiteral("playing") : QStringLiteral("paused");
                origin_valid = false;
                // The mutex is held from the checks above into the wait, so no command slips in
                // between. A spurious wake-up only leads to another pass through the checks.
                m_shared->wake.wait(lock);
                continue;
            }
            if (first_shown)
                m_shared->state = QStringLiteral("playing");
            lock.unlock();

            if (!held) {
                const Decoded d = decode_next();
                if (d == Decoded::Quit)
                    return;
                if (d == Decoded::Again) {
                    // Non-blocking camera reads return at once, so a silent camera is timed here
                    // and not left to the interrupt callback.
                    if (!first_shown && SteadyClock::now() > m_shared->setup_deadline) {
                        fail(QStringLiteral("set-up timed out"));
                        return;
                    }
                    wait_for(std::chrono::milliseconds(5));
                    continue;
                }
                if (d == Decoded::End) {
                    if (!first_shown) {
                        fail(m_shared->timed_out.load() ? QStringLiteral("set-up timed out")
                                                        : QStringLiteral("no picture in the source"));
                        return;
                    }
                    at_end = true;
                    {
                        std::lock_guard guard(m_shared->mutex);
                        // A step left set would keep wanted true and make the loop ask for a frame
                        // again and again at the end.
                        m_shared->step = false;
                    }
                    report_end();
                    continue;
                }
                held = convert();
            }

            // These pictures are shown without pacing, so a camera's frames appear as soon as they
            // are decoded.
            if (!first_shown || stepping || camera) {
                {
                    std::lock_guard guard(m_shared->mutex);
                    if (!first_shown && !camera)
                        m_shared->playing = false; // a file or address stops on its first frame
                    if (stepping)
                        m_shared->step = false;
                }
                first_shown = true;
                origin_valid = false;
                show(std::move(*held));
                held.reset();
                continue;
            }

            // Playing a file or address: each frame at its presentation time.
            if (!origin_valid) {
                origin = SteadyClock::now();
                origin_pts = held->pts;
                origin_valid = true;
            }
            // If the first paced frame has time 4.00 and the next 4.04, that one is due 40 ms
            // after the origin. Measuring from a fixed origin keeps small delays from adding up,
            // and a frame already late is shown at once.
            const auto due = origin + std::chrono::microseconds(qint64((held->pts - origin_pts) * 1e6));
            lock.lock();
            const bool interrupted = m_shared->wake.wait_until(lock, due, [this] {
                return m_shared->quit.load() || m_shared->seek_pending || !m_shared->playing || m_shared->step;
            });
            lock.unlock();
            if (interrupted)
                continue; // the frame stays held for what comes next
            show(std::move(*held));
            held.reset();
        }
    }

    std::shared_ptr<CustomVideoFFmpeg::Shared> m_shared;
    QObject *m_target;
    const video::VideoSource m_source;
    const QSize m_camera_resolution;
    const double m_setup_timeout;
    std::unique_ptr<Player> m_player;
    bool m_eos_reported = false;
};

// Accepts a list of exactly two whole sizes from 1 to 8192; anything else gives the complete
// fallback, never a mix of both.
QSize read_resolution(const QVariant &value, QSize fallback)
{
    const QVariantList pair = value.toList();
    if (pair.size() != 2)
        return fallback;
    bool ok_w = false, ok_h = false;
    const int w = pair[0].toInt(&ok_w), h = pair[1].toInt(&ok_h);
    if (!ok_w || !ok_h || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return fallback;
    return QSize(w, h);
}

} // namespace

CustomVideoFFmpeg::CustomVideoFFmpeg(const video::VideoSource &source, const QVariantMap &options, QObject *parent)
    : QObject(parent), m_source(source), m_shared(std::make_shared<Shared>())
{
    m_camera_resolution = read_resolution(options.value(QStringLiteral("camera_resolution")), DEFAULT_CAMERA_RESOLUTION);
    m_setup_timeout = is_camera() ? CAMERA_SETUP_TIMEOUT : SETUP_TIMEOUT;
    bool ok = false;
    const double timeout = options.value(QStringLiteral("setup_timeout")).toDouble(&ok);
    // A missing or unreadable option leaves ok false, so the default for the kind of source stays
    // in force.
    if (ok && std::isfinite(timeout) && timeout > 0)
        m_setup_timeout = timeout;
}

CustomVideoFFmpeg::~CustomVideoFFmpeg()
{
    unload();
}

void CustomVideoFFmpeg::start_thread()
{
    if (is_camera()) {
        log_info("CustomVideoFFmpeg: Requested camera resolution for {}: {}", m_source.url,
                 QStringLiteral("%1x%2").arg(m_camera_resolution.width()).arg(m_camera_resolution.height()));
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->playing = true;
        m_shared->state = QStringLiteral("playing");
    }
    // Set before the thread exists, so the worker's own change to false at its end can't be
    // overwritten.
    m_shared->running = true;
    auto worker = std::make_shared<DecoderThread>(m_shared, this, m_source, m_camera_resolution, m_setup_timeout);
    m_thread = std::thread([worker] { worker->run(); });
}

void CustomVideoFFmpeg::play()
{
    if (!m_source.accepted())
        return;
    // A thread that has finished stays joinable until unload() joins it, so play() doesn't restart
    // a failed source. After unload() the quit flag prevents a new start.
    if (!m_thread.joinable()) {
        if (!m_shared->quit.load())
            start_thread();
        return;
    }
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->playing)
        return;
    m_shared->playing = true;
    m_shared->wake.notify_all();
}

void CustomVideoFFmpeg::pause()
{
    std::lock_guard lock(m_shared->mutex);
    // Only the request is recorded; the state text turns to "paused" when the worker reaches its
    // wait.
    m_shared->playing = false;
    m_shared->wake.notify_all();
}

void CustomVideoFFmpeg::seek(double fraction, bool precise)
{
    if (!std::isfinite(fraction))
        return;
    std::lock_guard lock(m_shared->mutex);
    m_shared->seek_pending = true;
    m_shared->seek_fraction = fraction;
    m_shared->seek_precise = precise;
    m_shared->standing_fraction = fraction;
    m_shared->wake.notify_all();
}

void CustomVideoFFmpeg::refetch()
{
    std::lock_guard lock(m_shared->mutex);
    // A seek already waiting will deliver a picture at the new size anyway, and replacing it would
    // lose the position asked for.
    if (m_shared->seek_pending)
        return;
    m_shared->seek_pending = true;
    m_shared->seek_fraction = m_shared->standing_fraction;
    // Precise, because an imprecise seek could replace the paused picture with an earlier key
    // frame.
    m_shared->seek_precise = true;
    m_shared->wake.notify_all();
}

void CustomVideoFFmpeg::step()
{
    std::lock_guard lock(m_shared->mutex);
    // A flag and not a counter: two calls before the worker reacts give one frame.
    m_shared->step = true;
    m_shared->wake.notify_all();
}

void CustomVideoFFmpeg::unload()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // Set under the mutex so that a worker about to wait can't miss it. The lock is released
        // before the join, since the worker needs it to leave its loop.
        m_shared->quit = true;
        m_shared->wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state != QLatin1String("error"))
        m_shared->state = QStringLiteral("stopped");
    // Emptied after the join, when the worker can no longer store another picture.
    m_shared->slot.reset();
}

void CustomVideoFFmpeg::set_output_size(int length, bool height_bound)
{
    std::lock_guard lock(m_shared->mutex);
    // Takes effect with the next picture converted; one already shown or held is not scaled again.
    m_shared->out_length = std::max(0, length);
    m_shared->out_height_bound = height_bound;
}

QString CustomVideoFFmpeg::state() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->state;
}

QString CustomVideoFFmpeg::error() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->error;
}

bool CustomVideoFFmpeg::is_published() const
{
    return m_shared->published.load();
}

bool CustomVideoFFmpeg::thread_running() const
{
    return m_shared->running.load();
}

void CustomVideoFFmpeg::redraw()
{
    // Cleared before the slot is taken, so a picture stored from now on posts its own call. That
    // call may then find the slot empty, which the check below allows for.
    m_shared->redraw_posted = false;
    std::shared_ptr<DecodedFrame> frame;
    {
        std::lock_guard lock(m_shared->mutex);
        frame.swap(m_shared->slot);
        m_duration = m_shared->duration;
    }
    if (!frame || !m_shared->published.load() || m_shared->quit.load())
        return;
    const bool new_size = frame->image.size() != m_frame_size || m_texture.isNull();
    m_texture = frame->image;
    m_position = frame->pts;
    ++m_frames_drawn;
    // On a new size load goes out before frame, with texture and position already updated for
    // both.
    if (new_size) {
        m_frame_size = frame->image.size();
        emit load();
    }
    emit this->frame();
}

void CustomVideoFFmpeg::report_end_of_stream()
{
    // The call was queued and may arrive after unload(), when the end of the stream no longer
    // matters.
    if (!m_shared->quit.load())
        emit end_of_stream();
}

void CustomVideoFFmpeg::report_failure(const QString &reason)
{
    log_warning("CustomVideoFFmpeg: could not play {}: {}", m_source.url, reason);
    emit failed(reason);
}

} // namespace brimla
