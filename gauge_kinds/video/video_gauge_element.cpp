/*
 * Converts lap times in minutes to fractions of a video and brings the picture to the lap's start
 * before it is uncovered. setup() comes first, as refresh() does nothing without the camera
 * lookup. Loading or a moved lap start schedules a seek on the clock; a new frame then shows
 * whether the start is reached, and the code steps on or ends the initialization. After that the
 * gauge moves the video by elapsed time, and the position handler holds it at the lap's end. A
 * live camera takes no part in the scheduled seeks.
 */
#include "gauge_kinds/video/video_gauge_element.h"

#include "core/util/logger.h"
#include "gauge_kinds/video/video_gauge.h"

#include <algorithm>
#include <cmath>

namespace brimla {

double LapVideoTiming::video_length() const
{
    // The floor keeps the seek fractions from dividing by zero while the duration is 0.
    return std::max(duration / 60.0, 1.0 / 60.0);
}

double LapVideoTiming::min_seek() const
{
    return lap_start() / video_length();
}

double LapVideoTiming::max_seek() const
{
    // Example: a lap starting 2 minutes into a 600 s video and lasting 1.5 minutes runs from 2 /
    // 10 = 0.2 to 0.2 + 0.15 = 0.35. Nothing is clamped, so a lap outside the video gives values
    // below 0 or above 1.
    return min_seek() + max_elapsed_time / video_length();
}

double LapVideoTiming::seek_for_elapsed(double elapsed) const
{
    return min_seek() + elapsed / video_length();
}

bool LapVideoTiming::covers(double lap_seconds) const
{
    const double at = video_seconds(lap_seconds);
    // For a lap that starts at 120 s, 30 s into it is 150 s, which a 153 s video covers and a 152
    // s one does not.
    return at >= 0.0 && at < duration - 2.0;
}

VideoGaugeElement::VideoGaugeElement(QQuickItem *parent) : CustomVideo(parent), m_clock(Clock::default_clock())
{
    setClip(true);
    connect(this, &CustomVideo::loaded_changed, this, &VideoGaugeElement::on_loaded_changed);
    connect(this, &CustomVideo::position_changed, this, &VideoGaugeElement::on_position_changed);
    connect(this, &CustomVideo::duration_changed, this, [this] {
        // min_seek follows the video's length.
        LapVideoTiming before = m_timing;
        m_timing.duration = duration();
        on_timing_changed(before.min_seek());
    });
    connect(this, &VideoGaugeElement::initialization_completed_changed, this, &VideoGaugeElement::cover_changed);
    connect(this, &VideoGaugeElement::video_available_changed, this, &VideoGaugeElement::cover_changed);
    set_volume(0.0);
    m_timing.duration = duration();
}

VideoGaugeElement::~VideoGaugeElement()
{
    if (m_seek_check)
        m_clock->cancel(m_seek_check);
}

void VideoGaugeElement::setup(VideoGaugeBase *gauge, bool live, const SourceRef &source_ref, VideoDataLookup lookup)
{
    m_gauge = gauge;
    m_source_ref = source_ref;
    m_lookup = std::move(lookup);
    if (m_live != live) {
        m_live = live;
        emit livestream_mode_changed();
    }
}

LapVideoTiming VideoGaugeElement::timing() const
{
    LapVideoTiming t = m_timing;
    t.duration = duration();
    return t;
}

void VideoGaugeElement::set_current_camera(const QString &camera)
{
    if (m_current_camera == camera)
        return;
    m_current_camera = camera;
    emit current_camera_changed();
    refresh();
}

void VideoGaugeElement::set_video_url(const QString &url)
{
    // refresh() passes the address each time, and an unchanged one must not load the video again.
    if (m_video_url == url)
        return;
    m_video_url = url;
    emit video_url_changed();
    set_source(url);
}

void VideoGaugeElement::set_video_time_offset(double minutes)
{
    // NaN equals nothing, itself included, so it would pass as a change on each call and spoil the
    // seek fractions.
    if (!std::isfinite(minutes) || m_timing.video_time_offset == minutes)
        return;
    const double before = m_timing.min_seek();
    m_timing.video_time_offset = minutes;
    on_timing_changed(before);
}

void VideoGaugeElement::set_session_time_start(double minutes)
{
    if (!std::isfinite(minutes) || m_timing.session_time_start == minutes)
        return;
    const double before = m_timing.min_seek();
    m_timing.session_time_start = minutes;
    on_timing_changed(before);
}

void VideoGaugeElement::set_max_elapsed_time(double minutes)
{
    if (!std::isfinite(minutes) || m_timing.max_elapsed_time == minutes)
        return;
    // The end does not enter min_seek(), so this signals the change without a seek.
    const double before = m_timing.min_seek();
    m_timing.max_elapsed_time = minutes;
    on_timing_changed(before);
}

void VideoGaugeElement::on_timing_changed(double old_min_seek)
{
    emit timing_changed();
    if (m_timing.min_seek() != old_min_seek) {
        m_seek_target = m_timing.min_seek();
        fire_seek_check();
    }
}

void VideoGaugeElement::set_lap_color(const QColor &color)
{
    if (m_lap_color == color)
        return;
    m_lap_color = color;
    emit lap_color_changed();
}

void VideoGaugeElement::set_initialization_completed(bool done)
{
    if (m_initialization_completed == done)
        return;
    m_initialization_completed = done;
    emit initialization_completed_changed();
}

void VideoGaugeElement::set_video_available(bool available)
{
    if (m_video_available == available)
        return;
    m_video_available = available;
    emit video_available_changed();
}

void VideoGaugeElement::set_gauge_config(const ConfigMap &config)
{
    const auto settings = config.map(QStringLiteral("Settings"));
    const auto video = settings ? settings->map(QStringLiteral("video")) : std::nullopt;
    const auto found = video ? video->map(QStringLiteral("video_prefs")) : std::nullopt;
    if (!found || found->isEmpty())
        return;
    const ConfigMap &prefs = *found;
    bool ok = false;
    const qlonglong zoom = prefs.value(QStringLiteral("zoom_to_fill")).toString().trimmed().toLongLong(&ok);
    // "1" gives "cover"; "0", a missing value or text that is no integer gives "contain".
    set_fit_mode(ok && zoom != 0 ? QStringLiteral("cover") : QStringLiteral("contain"));
    const QVariant camera = prefs.value(QStringLiteral("current camera"));
    if (camera.isValid())
        set_current_camera(camera.toString());
}

void VideoGaugeElement::refresh()
{
    if (!m_lookup)
        return;
    QVariantMap answer;
    if (m_live) {
        if (m_lookup(m_current_camera, QVariant(), QVariant(), &answer)) {
            const QString url = answer.value(QStringLiteral("url")).toString();
            if (!url.isEmpty())
                set_video_url(url);
        }
        set_state(QStringLiteral("play"));
        return;
    }
    if (!m_lookup(m_current_camera, m_source_ref.session(), QVariant(width()), &answer))
        return; // an unknown camera: the element keeps its video
    const QString url = answer.value(QStringLiteral("url")).toString();
    const double offset = answer.value(QStringLiteral("time offset")).toDouble();
    // The first answer has nothing to differ from. A later change covers the picture again and
    // unloads the old video before the new address is set.
    if (!m_last_url.isEmpty() && url != m_last_url) {
        set_initialization_completed(false);
        if (loaded())
            unload();
    }
    m_last_url = url;
    set_video_url(url);
    if (offset != m_last_offset) {
        m_last_offset = offset;
        set_initialization_completed(false);
        set_video_time_offset(offset);
        // Needed although the setter can schedule a seek itself: when the gauge has set this
        // offset already, the setter returns early and the initialization just reset would get no
        // seek.
        fire_seek_check();
    }
}

void VideoGaugeElement::update_media_player()
{
    refresh();
    CustomVideo::update_media_player();
}

void VideoGaugeElement::fire_seek_check()
{
    if (m_live)
        return;
    // Several timing changes in a row thus end in one seek, to the last target.
    if (m_seek_check)
        m_clock->cancel(m_seek_check);
    m_seek_check = m_clock->schedule(0, this, [this] {
        m_seek_check = 0;
        seek_check();
    });
}

void VideoGaugeElement::seek_check()
{
    if (!loaded())
        return;
    seek(m_seek_target, true);
    // At the end no later frame may come to complete the initialization.
    if (end_of_video())
        set_initialization_completed(true);
}

void VideoGaugeElement::reset_playback_state()
{
    if (m_gauge && m_in_grid)
        m_gauge->call_playback_state(QStringLiteral("reset"));
}

void VideoGaugeElement::on_loaded_changed()
{
    set_initialization_completed(false);
    set_volume(0.0);
    check_availability(0.0);
    if (!m_live) {
        set_state(QStringLiteral("pause"));
        reset_playback_state();
    }
    if (loaded())
        fire_seek_check();
}

void VideoGaugeElement::_on_video_frame()
{
    CustomVideo::_on_video_frame();
    if (m_initialization_completed || !loaded() || !m_in_grid)
        return;
    // A seek can land before its target. Example: start 0.2 of 600 s is 120 s; a frame at 119.8 s
    // falls short, so the target grows by 0.0005 to 120.3 s and the seek repeats. A live camera is
    // done with its first frame.
    if (m_live || (duration() > 0 && position() / duration() >= m_timing.min_seek())) {
        // A step still pending would move the picture on after the start was found.
        if (m_seek_check) {
            m_clock->cancel(m_seek_check);
            m_seek_check = 0;
        }
        set_initialization_completed(true);
        set_volume(m_gauge && m_gauge->mute() ? 0.0 : 1.0);
    } else {
        m_seek_target += INITIALIZATION_STEP;
        fire_seek_check();
    }
    check_availability(0.0);
}

void VideoGaugeElement::on_position_changed()
{
    if (m_live || !loaded())
        return;
    const LapVideoTiming t = timing();
    if (position() / 60.0 / t.video_length() >= t.max_seek()) {
        // The lap's end: the video holds there.
        set_state(QStringLiteral("pause"));
        seek(t.max_seek(), true);
    }
}

bool VideoGaugeElement::check_availability(double lap_seconds)
{
    if (m_live) {
        set_video_available(true);
        return true;
    }
    const bool available = timing().covers(lap_seconds);
    if (!available)
        set_state(QStringLiteral("pause"));
    set_video_available(available);
    return available;
}

bool VideoGaugeElement::has_video_available() const
{
    if (m_live)
        return loaded();
    const LapVideoTiming t = timing();
    if (!loaded() || t.end_of_video(position()) || t.lap_start_beyond_video() || t.lap_start() < 0)
        return false;
    return position() >= 60.0 * t.lap_start();
}

void VideoGaugeElement::update_elapsed_time(double elapsed, const QString &state)
{
    const bool available = check_availability(elapsed * 60.0);
    // Nothing to seek to. When the marker moves back into the covered part, available is true and
    // the video leaves its end.
    if (!available && (end_of_video() || lap_start_beyond_video()))
        return;
    // While playing, the video runs by itself and is not seeked at each sample.
    if (state == QLatin1String("pause"))
        seek(timing().seek_for_elapsed(elapsed), true);
    // Starts an element that was held in "pause" while its video did not cover the lap.
    if (this->state() == QLatin1String("pause") && state == QLatin1String("play") && available)
        set_state(QStringLiteral("play"));
}

void VideoGaugeElement::restart(const QString &state)
{
    if (!m_live) {
        // Done in any state, so a lap that starts over during playback jumps back too.
        seek(timing().min_seek(), true);
        check_availability(0.0);
    }
    set_state(state);
}

} // namespace brimla
