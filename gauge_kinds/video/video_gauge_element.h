#pragma once

#include "core/sources/source_ref.h"
#include "core/timing/clock.h"
#include "core/util/config_map.h"
#include "uix/video/custom_video.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brimla {

class VideoGaugeBase;

// The timing of one lap's video, in the units the gauge is fed with: SessionTime and ElapsedTime
// values in minutes, the video's position and duration in seconds. Free of any widget so that
// the seek positions can be checked alone.
struct LapVideoTiming
{
    double session_time_start = 0.0; // the lap's first SessionTime value
    double video_time_offset = 0.0;  // minutes added to it to give the lap's start in the video
    double max_elapsed_time = 0.0;   // the lap's last ElapsedTime value
    double duration = 1.0;           // of the video, seconds

    // The video's length in minutes, at least one second.
    double video_length() const;
    // Where the lap starts in the video, in minutes (below 0 when the video begins after it).
    double lap_start() const { return session_time_start + video_time_offset; }
    // The fraction of the video at which the lap begins, and at which it ends.
    double min_seek() const;
    double max_seek() const;
    // The fraction of the video that shows the lap at `elapsed` minutes into it.
    double seek_for_elapsed(double elapsed) const;
    // The video's position in seconds that shows the lap at `lap_seconds` into it.
    double video_seconds(double lap_seconds) const { return 60.0 * lap_start() + lap_seconds; }
    // Whether the video shows the lap `lap_seconds` into it: the video has begun and more than
    // 2 s of it are left.
    bool covers(double lap_seconds) const;
    // The lap begins after the video's end.
    bool lap_start_beyond_video() const { return 60.0 * lap_start() > duration; }
    // A position within 2 s of the video's end.
    bool end_of_video(double position) const { return position >= duration - 2.0; }
};

// One video of the video gauge: a CustomVideo held at the frame of its lap's current sample
// (recorded) or playing a live camera. Its face (VideoGaugeElement.qml) draws the lap's colour
// strip, the black cover and "No video" over the picture.
class VideoGaugeElement : public CustomVideo
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VideoGaugeElementBase)
    Q_PROPERTY(bool initialization_completed READ initialization_completed NOTIFY initialization_completed_changed)
    Q_PROPERTY(QString current_camera READ current_camera WRITE set_current_camera NOTIFY current_camera_changed)
    Q_PROPERTY(bool livestream_mode READ livestream_mode NOTIFY livestream_mode_changed)
    Q_PROPERTY(QString video_url READ video_url WRITE set_video_url NOTIFY video_url_changed)
    Q_PROPERTY(double video_time_offset READ video_time_offset WRITE set_video_time_offset NOTIFY timing_changed)
    Q_PROPERTY(QColor lap_color READ lap_color WRITE set_lap_color NOTIFY lap_color_changed)
    Q_PROPERTY(double session_time_start READ session_time_start WRITE set_session_time_start NOTIFY timing_changed)
    Q_PROPERTY(double max_elapsed_time READ max_elapsed_time WRITE set_max_elapsed_time NOTIFY timing_changed)
    Q_PROPERTY(double min_seek READ min_seek NOTIFY timing_changed)
    Q_PROPERTY(double max_seek READ max_seek NOTIFY timing_changed)
    Q_PROPERTY(bool video_available READ video_available NOTIFY video_available_changed)
    Q_PROPERTY(bool covered READ covered NOTIFY cover_changed)

public:
    static constexpr double INITIALIZATION_STEP = 0.0005;

    // Answers {"url", "time offset"} for a camera name, an event-device id and a width; false
    // when the camera name is unknown.
    using VideoDataLookup = std::function<bool(const QString &camera, const QVariant &eventdevice_id,
                                               const QVariant &width, QVariantMap *answer)>;

    explicit VideoGaugeElement(QQuickItem *parent = nullptr);
    ~VideoGaugeElement() override;

    // Made once by the gauge, before it is shown.
    void setup(VideoGaugeBase *gauge, bool live, const SourceRef &source_ref, VideoDataLookup lookup);

    bool initialization_completed() const { return m_initialization_completed; }
    QString current_camera() const { return m_current_camera; }
    void set_current_camera(const QString &camera);
    bool livestream_mode() const { return m_live; }
    QString video_url() const { return m_video_url; }
    void set_video_url(const QString &url);
    double video_time_offset() const { return m_timing.video_time_offset; }
    void set_video_time_offset(double minutes);
    QColor lap_color() const { return m_lap_color; }
    void set_lap_color(const QColor &color);
    double session_time_start() const { return m_timing.session_time_start; }
    void set_session_time_start(double minutes);
    double max_elapsed_time() const { return m_timing.max_elapsed_time; }
    void set_max_elapsed_time(double minutes);
    double min_seek() const { return m_timing.min_seek(); }
    double max_seek() const { return m_timing.max_seek(); }
    bool video_available() const { return m_video_available; }
    // The black cover stands over the picture unless the video is available and initialised.
    bool covered() const { return !(m_video_available && m_initialization_completed); }
    const SourceRef &source_ref() const { return m_source_ref; }
    LapVideoTiming timing() const;
    double seek_target() const { return m_seek_target; }

    // The gauge's configuration: "Settings" -> "video" -> "video_prefs" gives the camera and the
    // fit ("zoom_to_fill" non-zero: "cover").
    void set_gauge_config(const ConfigMap &config);

    // Address and offset again from the camera lookup (camera change, resize).
    void refresh();
    // The marker of the lap moved to `elapsed` minutes, the gauge in `state`.
    void update_elapsed_time(double elapsed, const QString &state);
    // Back to the lap's start, the gauge in `state`.
    void restart(const QString &state);
    // Whether the video covers the lap `lap_seconds` into it (a live camera always does); an
    // element that does not is paused.
    bool check_availability(double lap_seconds);
    // Loaded, not at the end of its video, the lap not beyond the video and the video past the
    // lap's start (never for a lap that starts before its video).
    bool has_video_available() const;
    bool end_of_video() const { return m_timing.end_of_video(position()) ; }
    bool lap_start_beyond_video() const { return timing().lap_start_beyond_video(); }
    void set_in_grid(bool in_grid) { m_in_grid = in_grid; }
    bool in_grid() const { return m_in_grid; }

    void update_media_player() override;

signals:
    void initialization_completed_changed();
    void current_camera_changed();
    void livestream_mode_changed();
    void video_url_changed();
    void lap_color_changed();
    void timing_changed();
    void video_available_changed();
    void cover_changed();

protected:
    void _on_video_frame() override;

private:
    void set_initialization_completed(bool done);
    void set_video_available(bool available);
    void fire_seek_check();
    void seek_check();
    void on_loaded_changed();
    void on_position_changed();
    void on_timing_changed(double old_min_seek);
    void reset_playback_state();

    QPointer<VideoGaugeBase> m_gauge;
    bool m_live = false;
    bool m_in_grid = false;
    SourceRef m_source_ref;
    VideoDataLookup m_lookup;
    bool m_initialization_completed = false;
    QString m_current_camera = QStringLiteral("Camera 1");
    QString m_video_url;
    QColor m_lap_color{QStringLiteral("#ffffff")};
    LapVideoTiming m_timing;
    bool m_video_available = false;
    double m_seek_target = 0.0;
    QString m_last_url;
    double m_last_offset = 0.0;
    Clock *m_clock;
    Clock::Id m_seek_check = 0;
};

} // namespace brimla
