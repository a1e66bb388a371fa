#pragma once

#include "uix/video/custom_video_ffmpeg.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

class Clock;
class ClockTrigger;


namespace video {

// The length the decoder pictures are scaled to: the item's height when its width / height
// is at least the picture's ratio (height-bound), else its width; whole logical pixels
// (1 dp = 1 logical pixel), at least CustomVideo::MIN_ALLOWED_DIMENSION. Nothing for a height
// of 0 or less.
struct GoverningLength
{
    int length = 0;
    bool height_bound = true;
};
std::optional<GoverningLength> governing_length(double width, double height, double image_ratio);

// The capture size of CustomVideo::CAMERA_RESOLUTIONS whose height (height-bound) or width is
// nearest to `length`; the first in the table on a tie.
QSize nearest_camera_resolution(int length, bool height_bound);

// Where a picture of `image` pixels is drawn in an item of `item` size: "contain" shows all of
// it centred, its ratio kept; "cover" fills the item, its ratio kept, cropping the middle of
// the picture (`source` is the part of the picture drawn, in picture pixels).
struct FrameRects
{
    QRectF target;
    QRectF source;
};
FrameRects frame_rects(const QSizeF &item, const QSize &image, const QString &fit_mode);

} // namespace video

// The video widget: a file, a network address or a camera (a device path beginning with
// "/dev/video") decoded by a CustomVideoFFmpeg and drawn on the scene graph as one texture.
//
// Setting `source` loads it on the next frame: the old decoder is unloaded, the source is
// checked (video::check_video_source: refused sources are logged and leave the widget without a
// decoder, `error` telling why), a decoder is made and started (`state` "play"). A file or
// address stops on its first frame (`state` "pause"); a camera plays on. `loaded` is true from
// the first displayed frame. The decoder's pictures follow the widget's size, 0.75 s after the
// last change of the widget's or the window's size and never while a touch is held on it; a
// camera is reopened at the capture size nearest to the widget's.
//
// Sound is not played: no audio output is available to the application, so `volume` is kept
// and handed on but the video is always silent.
class CustomVideo : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(QString state READ state WRITE set_state NOTIFY state_changed)
    Q_PROPERTY(bool play READ play WRITE set_play NOTIFY state_changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loaded_changed)
    Q_PROPERTY(double position READ position NOTIFY position_changed)
    Q_PROPERTY(double duration READ duration NOTIFY duration_changed)
    Q_PROPERTY(double volume READ volume WRITE set_volume NOTIFY volume_changed)
    Q_PROPERTY(QVariantMap options READ options WRITE set_options NOTIFY options_changed)
    Q_PROPERTY(QString fit_mode READ fit_mode WRITE set_fit_mode NOTIFY fit_mode_changed)
    Q_PROPERTY(double image_ratio READ image_ratio NOTIFY image_ratio_changed)
    Q_PROPERTY(bool frame_rendered READ frame_rendered NOTIFY frame_rendered_changed)
    Q_PROPERTY(QString error READ error NOTIFY error_changed)

public:
    static constexpr int MIN_ALLOWED_DIMENSION = 100;
    static constexpr double USER_INTERACTION_DELAY = 0.75;
    static const QList<QSize> CAMERA_RESOLUTIONS;

    explicit CustomVideo(QQuickItem *parent = nullptr);
    ~CustomVideo() override;

    QString source() const { return m_source; }
    void set_source(const QString &source);
    QString state() const { return m_state; }
    void set_state(const QString &state);
    bool play() const { return m_state == QLatin1String("play"); }
    void set_play(bool play) { set_state(play ? QStringLiteral("play") : QStringLiteral("pause")); }
    bool loaded() const { return m_loaded; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    double volume() const { return m_volume; }
    void set_volume(double volume);
    QVariantMap options() const { return m_options; }
    void set_options(const QVariantMap &options);
    QString fit_mode() const { return m_fit_mode; }
    void set_fit_mode(const QString &mode);
    double image_ratio() const { return m_image_ratio; }
    bool frame_rendered() const { return m_frame_rendered; }
    QString error() const { return m_error; }

    // Moves to that fraction of the duration; `precise` decodes up to the exact time.
    Q_INVOKABLE void seek(double fraction, bool precise = false);
    // Stops and closes the decoder; `loaded` becomes false.
    Q_INVOKABLE void unload();
    // Whether the source is a camera.
    Q_INVOKABLE bool is_livestream() const;
    // One frame forward: the next displayed frame pauses the video again.
    Q_INVOKABLE void load_next_frame();
    // Applies the widget's size to the decoder (and chooses a camera's capture size).
    Q_INVOKABLE virtual void update_media_player();

    // The current decoder (nothing while none is loaded).
    CustomVideoFFmpeg *ffplayer_ref() const { return m_decoder; }
    // The current frame.
    QImage texture() const { return m_texture; }
    // The camera capture size last requested (empty at first).
    QSize requested_camera_resolution() const { return m_requested_resolution; }
    bool touch_active() const { return m_touch_active; }
    bool update_pending() const;

signals:
    void source_changed();
    void state_changed();
    void loaded_changed();
    void position_changed();
    void duration_changed();
    void volume_changed();
    void options_changed();
    void fit_mode_changed();
    void image_ratio_changed();
    void frame_rendered_changed();
    void error_changed();
    void end_of_stream();

protected:
    // A displayed frame (the decoder's redraw).
    virtual void _on_video_frame();
    // The first frame of a source, or a frame of a new size.
    virtual void _on_load();
    void set_loaded(bool loaded);
    void set_position(double position);
    void set_duration(double duration);

    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void touchEvent(QTouchEvent *event) override;

private:
    void load_source();
    void size_changed();
    void apply_state();
    void set_frame_rendered(bool rendered);
    void set_error(const QString &error);
    void disconnect_decoder();

    QString m_source;
    QString m_state = QStringLiteral("pause");
    bool m_loaded = false;
    double m_position = 0.0;
    double m_duration = 1.0;
    double m_volume = 1.0;
    QVariantMap m_options;
    QString m_fit_mode = QStringLiteral("contain");
    double m_image_ratio = 1.0;
    bool m_frame_rendered = false;
    bool m_single_step = false;
    bool m_touch_active = false;
    QString m_error;
    QSize m_requested_resolution;
    // The length at which a paused picture was last fetched again.
    int m_refetched_length = -1;
    QPointer<CustomVideoFFmpeg> m_decoder;
    QImage m_texture;
    bool m_texture_dirty = false;
    ClockTrigger *m_update_trigger = nullptr;
    Clock *m_clock = nullptr;
    quint64 m_load_id = 0;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_window_width, m_window_height;
};

} // namespace brimla
