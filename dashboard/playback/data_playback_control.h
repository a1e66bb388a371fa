#pragma once

#include "core/sources/source_ref.h"
#include "core/timing/clock.h"
#include "core/util/ordered_map.h"

#include <QEasingCurve>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brimla {

// Replays the selected recorded laps in time: a common time position moves from the start to
// the end of the longest lap at one, two or three times real time, and for every lap the
// sample at that position is written into `current_laps_indexes` (the dashboard moves the
// markers of the visible page's gauges there). Times are lap times in minutes ("ElapsedTime").
//
// The logic of the playback control; its look is PlaybackControl.qml, which takes this object
// as `control`. The tick (1/60 s), the collapse delay and its animation run on the clock.
class DataPlaybackControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool blocked READ blocked WRITE set_blocked NOTIFY blocked_changed)
    Q_PROPERTY(bool visible READ visible WRITE set_visible NOTIFY visible_changed)
    Q_PROPERTY(bool auto_restart READ auto_restart WRITE set_auto_restart NOTIFY auto_restart_changed)
    Q_PROPERTY(QString state READ state NOTIFY state_changed)
    Q_PROPERTY(QString elapsed_time_display READ elapsed_time_display NOTIFY elapsed_time_display_changed)
    Q_PROPERTY(QString playback_speed READ playback_speed NOTIFY playback_speed_changed)
    Q_PROPERTY(double playback_progress READ playback_progress NOTIFY playback_progress_changed)
    Q_PROPERTY(int layout_mode READ layout_mode NOTIFY layout_mode_changed)
    Q_PROPERTY(double window_width READ window_width WRITE set_window_width NOTIFY window_width_changed)
    Q_PROPERTY(bool ready READ is_ready NOTIFY ready_changed)
    Q_PROPERTY(double container_y READ container_y NOTIFY container_y_changed)
    Q_PROPERTY(QVariantMap current_laps_indexes READ current_laps_indexes_map NOTIFY current_laps_indexes_changed)

public:
    using LapTimes = OrderedMap<SourceRef, std::vector<double>>;
    using LapIndexes = OrderedMap<SourceRef, std::optional<int>>;

    static constexpr double USER_INTERACTION_DELAY = 1.0;
    static constexpr double TICK_INTERVAL = 1.0 / 60.0;
    // Collapsing moves the buttons this far down, after the delay, in the animation's time.
    static constexpr double COLLAPSED_Y = -136.0;
    static constexpr double COLLAPSE_DELAY = 0.25;
    static constexpr double COLLAPSE_DURATION = 0.3;
    // Below this window width (dp) the control takes the whole width (layout mode 1).
    static constexpr double NARROW_WINDOW = 500.0;

    explicit DataPlaybackControl(QObject *parent = nullptr);
    explicit DataPlaybackControl(Clock *clock, QObject *parent = nullptr);

    bool blocked() const { return m_blocked; }
    void set_blocked(bool blocked);
    bool visible() const { return m_visible; }
    void set_visible(bool visible);
    bool auto_restart() const { return m_auto_restart; }
    void set_auto_restart(bool value);
    QString state() const { return m_state; }
    QString elapsed_time_display() const { return m_elapsed_time_display; }
    QString playback_speed() const { return m_playback_speed; }
    double playback_progress() const { return m_playback_progress; }
    int layout_mode() const { return m_window_width < NARROW_WINDOW ? 1 : 0; }
    double window_width() const { return m_window_width; }
    void set_window_width(double width);
    double container_y() const { return m_container_y; }
    double playback_time() const { return m_playback_time; }

    // Each recorded lap's sorted "ElapsedTime" values; the dashboard fills and empties it.
    const LapTimes &laps_elapsed_times() const { return m_laps_elapsed_times; }
    void set_lap_elapsed_times(const SourceRef &source, std::vector<double> sorted_times);
    void remove_lap_elapsed_times(const SourceRef &source);
    // The sample of the current position in each lap (nothing past the longest lap's end).
    const LapIndexes &current_laps_indexes() const { return m_current_laps_indexes; }
    QVariantMap current_laps_indexes_map() const;
    std::optional<SourceRef> longest_lap() const { return m_longest; }

    // Ready: a longest lap with values and a duration above 0.
    bool is_ready() const;
    double duration() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void fast_forward_2x();
    Q_INVOKABLE void fast_forward_3x();
    // Jumps to an elapsed time (minutes) or, without one, to a progress (0..1).
    void seek(std::optional<double> elapsed_time, std::optional<double> progress = std::nullopt);
    Q_INVOKABLE void seek_progress(double progress) { seek(std::nullopt, progress); }
    Q_INVOKABLE void seek_elapsed_time(double minutes) { seek(minutes); }
    // A marker the user moved on a page: pauses, and on the longest lap follows the marker.
    void update_playback_progress(const SourceRef &source, std::optional<int> index);
    Q_INVOKABLE void toggle_visible() { set_visible(!m_visible); }

signals:
    void blocked_changed();
    void visible_changed();
    void auto_restart_changed();
    void state_changed();
    void elapsed_time_display_changed();
    void playback_speed_changed();
    void playback_progress_changed();
    void layout_mode_changed();
    void window_width_changed();
    void ready_changed();
    void container_y_changed();
    void laps_elapsed_times_changed();
    // Once per position update, after every lap's index was written.
    void current_laps_indexes_changed();
    void end_of_data_playback();

private:
    void on_laps_elapsed_times();
    void tick();
    void update_position(double elapsed_time, std::optional<double> progress = std::nullopt);
    void set_state(const QString &state);
    void set_speed(const QString &speed);
    void set_progress(double progress);
    void set_display(const QString &text);
    void note_user_interaction() { m_last_user_interaction = m_clock->now(); }
    void start_collapse_animation();
    void animation_step();
    void set_container_y(double y);
    int speed_factor() const;

    Clock *m_clock;
    bool m_blocked = false;
    bool m_visible = true;
    bool m_auto_restart = true;
    QString m_state = QStringLiteral("pause");
    QString m_elapsed_time_display = QStringLiteral("0:00.00");
    QString m_playback_speed = QStringLiteral("1x");
    double m_playback_progress = 0;
    double m_window_width = 1200;
    LapTimes m_laps_elapsed_times;
    LapIndexes m_current_laps_indexes;

    double m_playback_time = 0;
    bool m_restarting = false;
    double m_last_user_interaction = 0;
    std::optional<SourceRef> m_longest;
    std::vector<double> m_longest_values;
    std::optional<double> m_max;
    std::optional<double> m_base;
    bool m_was_ready = false;

    ClockTrigger m_tick;
    double m_last_tick = 0;

    ClockTrigger m_collapse_delay;
    ClockTrigger m_animation_frame;
    QEasingCurve m_curve{QEasingCurve::OutCubic};
    double m_container_y = 0;
    double m_animation_from = 0;
    double m_animation_to = 0;
    double m_animation_start = 0;
};

} // namespace brimla
