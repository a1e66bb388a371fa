/*
 * Moves one playback time along the laps' lists of elapsed times and publishes the sample index
 * per source, along with progress, time text, speed and state. The lap with the greatest elapsed
 * time sets the base and the duration; it is chosen anew when a list is set or removed. During
 * playback m_tick drives tick(), which, like seek(), goes through update_position(), while
 * update_playback_progress() takes over a position reported from outside. Separately, a change of
 * visibility starts a delay and then an animation of container_y.
 */
#include "dashboard/playback/data_playback_control.h"

#include "core/util/logger.h"
#include "uix/format/formatters.h"

#include <algorithm>

namespace brimla {

namespace {
// These texts are the state itself: start(), pause() and speed_factor() compare against them, so a
// different spelling would not be recognised.
const QString PLAY = QStringLiteral("play");
const QString PAUSE = QStringLiteral("pause");
const QString SPEED_1X = QStringLiteral("1x");
const QString SPEED_2X = QStringLiteral("2x");
const QString SPEED_3X = QStringLiteral("3x");
} // namespace

DataPlaybackControl::DataPlaybackControl(QObject *parent) : DataPlaybackControl(nullptr, parent)
{
}

DataPlaybackControl::DataPlaybackControl(Clock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? clock : Clock::default_clock()),
      m_tick(TICK_INTERVAL, true, this, m_clock), m_collapse_delay(COLLAPSE_DELAY, false, this, m_clock),
      m_animation_frame(TICK_INTERVAL, true, this, m_clock)
{
    note_user_interaction();
    connect(&m_tick, &ClockTrigger::triggered, this, &DataPlaybackControl::tick);
    connect(&m_collapse_delay, &ClockTrigger::triggered, this, &DataPlaybackControl::start_collapse_animation);
    connect(&m_animation_frame, &ClockTrigger::triggered, this, &DataPlaybackControl::animation_step);
}

// --- Properties ----------------------------------------------------------------------------

void DataPlaybackControl::set_blocked(bool blocked)
{
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    emit blocked_changed();
    // Blocking stops a playback and hides the control. Unblocking shows it again but does not
    // resume, since the state stays at "pause".
    pause();
    set_visible(!blocked);
}

void DataPlaybackControl::set_visible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (!visible)
        note_user_interaction();
    // A slide still under way stops where it is. The new direction is chosen only when the delay
    // has run out, from the visibility at that moment.
    m_animation_frame.cancel();
    m_collapse_delay.start();
    emit visible_changed();
}

void DataPlaybackControl::set_auto_restart(bool value)
{
    if (m_auto_restart == value)
        return;
    m_auto_restart = value;
    emit auto_restart_changed();
}

void DataPlaybackControl::set_window_width(double width)
{
    if (m_window_width == width)
        return;
    // Read before the width changes, so that layout_mode_changed goes out only when the new width
    // leads to another mode.
    const int mode = layout_mode();
    m_window_width = width;
    emit window_width_changed();
    if (mode != layout_mode())
        emit layout_mode_changed();
}

void DataPlaybackControl::set_state(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit state_changed();
}

void DataPlaybackControl::set_speed(const QString &speed)
{
    if (m_playback_speed == speed)
        return;
    m_playback_speed = speed;
    emit playback_speed_changed();
}

void DataPlaybackControl::set_progress(double progress)
{
    if (m_playback_progress == progress)
        return;
    m_playback_progress = progress;
    emit playback_progress_changed();
}

void DataPlaybackControl::set_display(const QString &text)
{
    if (m_elapsed_time_display == text)
        return;
    m_elapsed_time_display = text;
    emit elapsed_time_display_changed();
}

int DataPlaybackControl::speed_factor() const
{
    if (m_playback_speed == SPEED_3X)
        return 3;
    if (m_playback_speed == SPEED_2X)
        return 2;
    // A speed text other than "2x" and "3x" counts as normal speed.
    return 1;
}

QVariantMap DataPlaybackControl::current_laps_indexes_map() const
{
    QVariantMap out;
    for (const SourceRef &source : m_current_laps_indexes.keys()) {
        const std::optional<int> index = m_current_laps_indexes.value(source);
        // A source without a current sample stays in the map with an invalid QVariant, so its key
        // is still visible to readers.
        out.insert(source.to_string(), index ? QVariant(*index) : QVariant());
    }
    return out;
}

// --- Laps ----------------------------------------------------------------------------------

void DataPlaybackControl::set_lap_elapsed_times(const SourceRef &source, std::vector<double> sorted_times)
{
    // Sorted here whatever the caller passed: update_position() searches by halves and the first
    // value serves as the base, and both need ascending order.
    std::sort(sorted_times.begin(), sorted_times.end());
    m_laps_elapsed_times.insert(source, std::move(sorted_times));
    on_laps_elapsed_times();
    emit laps_elapsed_times_changed();
}

void DataPlaybackControl::remove_lap_elapsed_times(const SourceRef &source)
{
    if (!m_laps_elapsed_times.remove(source))
        return;
    m_current_laps_indexes.remove(source);
    on_laps_elapsed_times();
    emit laps_elapsed_times_changed();
}

double DataPlaybackControl::duration() const
{
    if (!m_max || !m_base)
        return 0;
    // With a base of 0.1 and a maximum of 1.7 the duration is 1.6.
    return std::max(0.0, *m_max - *m_base);
}

bool DataPlaybackControl::is_ready() const
{
    return m_max && m_base && !m_longest_values.empty() && duration() > 0;
}

void DataPlaybackControl::on_laps_elapsed_times()
{
    std::optional<SourceRef> longest;
    double greatest = 0;
    for (const SourceRef &source : m_laps_elapsed_times.keys()) {
        const std::vector<double> &values = m_laps_elapsed_times.value(source);
        if (values.empty())
            continue;
        const double top = *std::max_element(values.begin(), values.end());
        // Laps are compared by their last time, not by their span. Starting from 0 with a strict
        // comparison, a lap without a time above 0 is never chosen, and of equal laps the first in
        // key order stays.
        if (top > greatest) {
            greatest = top;
            longest = source;
        }
    }
    // Reset while the previous longest lap is still in place (its seek pauses a playback).
    reset();
    m_longest = longest;
    if (longest) {
        m_longest_values = m_laps_elapsed_times.value(*longest);
        m_max = greatest;
        m_base = m_longest_values.front();
    } else {
        m_longest_values.clear();
        m_max.reset();
        m_base.reset();
    }
    const bool ready = is_ready();
    // Only a change of readiness is announced; replacing one usable longest lap by another emits
    // nothing here.
    if (ready != m_was_ready) {
        m_was_ready = ready;
        emit ready_changed();
    }
}

// --- Position ------------------------------------------------------------------------------

void DataPlaybackControl::update_position(double elapsed_time, std::optional<double> progress)
{
    const double base = m_base.value_or(0);
    double displayed = elapsed_time;
    for (const SourceRef &source : m_laps_elapsed_times.keys()) {
        const std::vector<double> &values = m_laps_elapsed_times.value(source);
        // Finds the first sample at or after the wanted time. With a base of 0 and samples 0, 0.5
        // and 1.0, an elapsed time of 0.6 gives index 2, and if this is the longest lap the
        // display shows 1.0, the time of the sample and not the one asked for.
        const auto found = std::lower_bound(values.begin(), values.end(), base + elapsed_time);
        std::optional<int> index = int(found - values.begin());
        if (m_longest && source == *m_longest) {
            if (found == values.end())
                index.reset();
            else
                displayed = *found - base;
        }
        m_current_laps_indexes.insert(source, index);
    }
    emit current_laps_indexes_changed();
    // A given progress is used unaltered, which spares it the rounding of a multiplication by the
    // duration and a division back.
    if (progress) {
        m_playback_time = elapsed_time;
        set_progress(*progress);
    } else {
        const double d = duration();
        set_progress(d > 0 ? elapsed_time / d : 0);
    }
    set_display(format_laptime(displayed));
    if (m_playback_progress >= 1)
        emit end_of_data_playback();
}

void DataPlaybackControl::tick()
{
    const double now = m_clock->now();
    const double dt = now - m_last_tick;
    // Time is measured between ticks and not assumed to be one interval, so a late tick does not
    // slow the playback down.
    m_last_tick = now;
    if (!is_ready()) {
        // Called explicitly because the seek inside reset() returns before pausing when nothing is
        // ready.
        pause();
        reset();
        return;
    }
    // The end is handled on the tick after the one that reached it, so the final position stands
    // for a moment before the reset.
    if (m_playback_progress >= 1) {
        emit end_of_data_playback();
        // Must be set before reset(), whose seek pauses the playback: pause() then keeps the
        // speed, so a 3x playback restarts at 3x. That pause also brings the state back to
        // "pause", without which start() would do nothing.
        m_restarting = m_auto_restart;
        reset();
        if (m_restarting)
            start();
        return;
    }
    // At 1x, 60 units of clock time advance the playback by 1; at 3x, 20 are enough.
    m_playback_time += dt / 60.0 * speed_factor();
    update_position(m_playback_time);
}

// --- Buttons -------------------------------------------------------------------------------

void DataPlaybackControl::start()
{
    if (is_ready() && m_state == PAUSE) {
        set_state(PLAY);
        // Taken afresh so that the time spent paused is not counted as played by the first tick.
        m_last_tick = m_clock->now();
        m_tick.start();
        note_user_interaction();
    }
    // Cleared even when the start was refused, so that the next pause returns to 1x as usual.
    m_restarting = false;
}

void DataPlaybackControl::pause()
{
    if (m_state != PLAY)
        return;
    set_state(PAUSE);
    if (!m_restarting)
        set_speed(SPEED_1X);
    m_tick.cancel();
}

void DataPlaybackControl::fast_forward_2x()
{
    if (!is_ready())
        return;
    if (m_playback_speed != SPEED_2X) {
        // The speed is set before start(), which leaves it alone. Pressing again falls back to 1x
        // without pausing.
        set_speed(SPEED_2X);
        start();
    } else {
        set_speed(SPEED_1X);
    }
}

void DataPlaybackControl::fast_forward_3x()
{
    if (!is_ready())
        return;
    if (m_playback_speed != SPEED_3X) {
        set_speed(SPEED_3X);
        start();
    } else {
        set_speed(SPEED_1X);
    }
}

void DataPlaybackControl::reset()
{
    // Pauses a running playback, but returns early when no lap is ready; the steps below therefore
    // set the starting values themselves.
    seek(0.0);
    for (const SourceRef &source : m_current_laps_indexes.keys())
        m_current_laps_indexes.insert(source, 0);
    emit current_laps_indexes_changed();
    set_display(QStringLiteral("0:00.00"));
    set_progress(0);
    m_playback_time = 0;
}

void DataPlaybackControl::seek(std::optional<double> elapsed_time, std::optional<double> progress)
{
    if (!elapsed_time && !progress) {
        log_error("DataPlaybackControl: At least one of the arguments 'elapsed_time' or 'progress' must be provided.");
        return;
    }
    if (!is_ready())
        return;
    pause();
    // The elapsed time wins when both arguments are given. A progress of 0.25 with a duration of
    // 1.6 seeks to 0.4.
    if (elapsed_time)
        update_position(*elapsed_time);
    else
        update_position(*progress * duration(), *progress);
}

void DataPlaybackControl::update_playback_progress(const SourceRef &source, std::optional<int> index)
{
    // For a while after the user's last interaction, positions from outside are ignored, so they
    // do not pull the playback away from what the user just did.
    if (!is_ready() || m_clock->now() - m_last_user_interaction < USER_INTERACTION_DELAY)
        return;
    // Comes before the source is compared, so a report for another lap also stops the playback,
    // though only the longest lap moves the position.
    pause();
    if (!m_longest || source != *m_longest || !index)
        return;
    if (*index < 0 || std::size_t(*index) >= m_longest_values.size())
        return;
    m_playback_time = m_longest_values[std::size_t(*index)] - *m_base;
    set_display(format_laptime(m_playback_time));
    // The division is sound because is_ready() above demands a duration greater than 0.
    set_progress(m_playback_time / duration());
}

// --- Collapse animation ---------------------------------------------------------------------

void DataPlaybackControl::start_collapse_animation()
{
    // Starts from the present position, so a slide that was interrupted halfway turns round
    // without a jump.
    m_animation_from = m_container_y;
    m_animation_to = m_visible ? 0.0 : COLLAPSED_Y;
    m_animation_start = m_clock->now();
    m_animation_frame.start();
}

void DataPlaybackControl::animation_step()
{
    // Clamped because a late frame may come after the end; progress then stops at 1, and the frame
    // trigger is cancelled below.
    const double t = std::clamp((m_clock->now() - m_animation_start) / COLLAPSE_DURATION, 0.0, 1.0);
    set_container_y(m_animation_from + (m_animation_to - m_animation_from) * m_curve.valueForProgress(t));
    if (t >= 1.0)
        m_animation_frame.cancel();
}

void DataPlaybackControl::set_container_y(double y)
{
    if (m_container_y == y)
        return;
    m_container_y = y;
    emit container_y_changed();
}

} // namespace brimla
