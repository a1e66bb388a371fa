#pragma once

#include "uix/video/video_source.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <thread>

namespace brimla {

// One video source decoded through FFmpeg on a thread of its own, named "Next frame". The
// thread opens the source, decodes its video stream, scales each picture to the requested size
// and converts it to RGBA, and puts the newest one into a one-frame slot; the main loop takes it
// from there (redraw) and tells its widget. A frame that arrives before the previous one was
// drawn replaces it.
//
// Commands (play, pause, seek, step, the output size, unload) are noted under the slot's lock and
// wake the thread. The thread touches no QObject: it only posts the redraw to this object. The
// destructor stops and joins the thread, so nothing it holds outlives the decoder.
//
// A file or address pauses itself on its first frame; a camera plays on. A source whose set-up
// (opening, and learning the picture's format and size) does not finish within the set-up time
// (CAMERA_SETUP_TIMEOUT for a camera, SETUP_TIMEOUT otherwise, or the option "setup_timeout" in
// seconds) gives up: the state becomes "error" and `failed` is emitted.
class CustomVideoFFmpeg : public QObject
{
    Q_OBJECT

public:
    static constexpr int FRAME_RATE = 30;
    static constexpr double SETUP_TIMEOUT = 15.0;
    static constexpr double CAMERA_SETUP_TIMEOUT = 5.0;
    static inline const QSize DEFAULT_CAMERA_RESOLUTION{1280, 720};

    // `source` must be a checked one (video::check_video_source). `options` may hold
    // "camera_resolution" ([width, height]) and "setup_timeout" (seconds).
    CustomVideoFFmpeg(const video::VideoSource &source, const QVariantMap &options, QObject *parent = nullptr);
    ~CustomVideoFFmpeg() override;

    // Starts the thread the first time, resumes a paused decoder otherwise.
    void play();
    void pause();
    // Moves to `fraction` of the duration; `precise` decodes up to the exact time instead of
    // stopping at the key frame before it. A paused decoder shows the frame there and stays
    // paused.
    void seek(double fraction, bool precise);
    // A paused decoder shows the next frame and stays paused.
    void step();
    // Decodes the picture it stands at again, at the output size now set: the place of the
    // newest seek asked for, or of the newest frame played or stepped to since. A seek still
    // waiting is left as it is, as its frame comes at the new size anyway.
    void refetch();
    // Stops the thread and waits for it (its player is closed by the thread).
    void unload();
    void set_volume(double volume) { m_volume = volume; }
    double volume() const { return m_volume; }
    // Pictures `length` pixels along the governing axis (height when `height_bound`), the other
    // axis following the picture's ratio; never larger than the source's own size. 0 keeps the
    // source's size.
    void set_output_size(int length, bool height_bound);

    bool is_camera() const { return m_source.is_camera(); }
    QSize camera_resolution() const { return m_camera_resolution; }
    // "playing", "paused", "stopped" or "error".
    QString state() const;
    QString error() const;
    // Published once set-up finished (the player is open and its format known).
    bool is_published() const;
    bool thread_running() const;

    // Of the frame last drawn.
    QImage texture() const { return m_texture; }
    QSize frame_size() const { return m_frame_size; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }

    // Frames drawn so far (each displayed frame counts once).
    qint64 frames_drawn() const { return m_frames_drawn; }

    // The state the decoder thread shares with the main loop (internal).
    struct Shared;

signals:
    // The first frame of the source, or a frame of a new size.
    void load();
    // Every displayed frame (after `load` for the frames that fire it).
    void frame();
    // End of stream, once until a later frame or pause.
    void end_of_stream();
    void failed(const QString &reason);

private:
    Q_INVOKABLE void redraw();
    Q_INVOKABLE void report_end_of_stream();
    Q_INVOKABLE void report_failure(const QString &reason);
    void start_thread();

    const video::VideoSource m_source;
    QSize m_camera_resolution = DEFAULT_CAMERA_RESOLUTION;
    double m_setup_timeout = SETUP_TIMEOUT;
    double m_volume = 1.0;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;

    QImage m_texture;
    QSize m_frame_size;
    double m_position = 0.0;
    double m_duration = 0.0;
    qint64 m_frames_drawn = 0;
};

} // namespace brimla
