// The playback control's rules on a manual clock: the longest lap, playing at 1x, 2x and 3x to
// the end and on from the start, each lap's own sample at the position, the speed buttons, seek
// and reset, marker follow-ups, lap changes, blocking and the collapse animation.
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/playback/data_playback_control.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <vector>

using namespace brimla;

namespace {

// The first number is the lap and the second the event device; the control's indexes map joins the
// two into a key such as "1_10".
const SourceRef LAP_A(1, 10);
const SourceRef LAP_B(2, 10);
const SourceRef LAP_C(3, 10);

// Elapsed times from `first` to `last` minutes, `count` samples evenly apart.
std::vector<double> times(double first, double last, int count)
{
    // The count must be at least 1, because back() on an empty vector is undefined; two or more
    // samples give the even spacing.
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + (last - first) * i / (count - 1));
    // Rounding in the formula can leave the last sample a hair off, so it is set to the exact
    // value. LAP_B and LAP_C need this to tie at 1.62.
    out.back() = last;
    return out;
}

// Three laps whose greatest times are 1.50, 1.62 and 1.62 minutes; the second starts at 0.01.
void add_three_laps(DataPlaybackControl &control)
{
    control.set_lap_elapsed_times(LAP_A, times(0.0, 1.50, 151));
    // The samples lie 0.01 minutes apart, since 1.61 / 161 = 0.01, so sample i is at 0.01 + 0.01 *
    // i. The marker test relies on sample 100 being at 1.01.
    control.set_lap_elapsed_times(LAP_B, times(0.01, 1.62, 162));
    control.set_lap_elapsed_times(LAP_C, times(0.02, 1.62, 161));
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data fills the rows
// for the slot it is named after. Every test builds its own clock and control, so none depends on
// the order. The class is declared in a .cpp, which is why the moc output is included at the end.
class TestDataPlaybackControl : public QObject
{
    Q_OBJECT

private slots:
    void the_longest_lap_sets_the_duration()
    {
        ManualClock clock(50);
        DataPlaybackControl control(&clock);
        QVERIFY(!control.is_ready());
        // With no lap there is nothing to play, so the press must leave the control paused.
        control.start();
        QCOMPARE(control.state(), QStringLiteral("pause"));

        add_three_laps(control);
        QVERIFY(control.is_ready());
        // LAP_B and LAP_C tie at 1.62 and LAP_B, added first, is expected. The duration runs from
        // its first sample to its last: 1.62 - 0.01 = 1.61.
        QCOMPARE(control.longest_lap(), std::optional<SourceRef>(LAP_B));
        QVERIFY(std::abs(control.duration() - 1.61) < 1e-9);

        // A lap without values or without a positive time is never the longest.
        DataPlaybackControl zero(&clock);
        zero.set_lap_elapsed_times(LAP_A, {});
        zero.set_lap_elapsed_times(LAP_B, {0.0, 0.0});
        QVERIFY(!zero.is_ready());
        zero.start();
        // A speed button starts playback too, so it must be refused as well, without leaving its
        // speed set.
        zero.fast_forward_2x();
        QCOMPARE(zero.state(), QStringLiteral("pause"));
        QCOMPARE(zero.playback_speed(), QStringLiteral("1x"));
    }

    void plays_to_the_end_and_starts_again_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<double>("seconds");
        // 1.61 minutes of lap: 96.6 s at 1x.
        QTest::newRow("1x") << "1x" << 96.6;
        // The seconds are the 1x time divided by the speed: 96.6 / 2 = 48.3 and 96.6 / 3 = 32.2.
        QTest::newRow("2x") << "2x" << 48.3;
        QTest::newRow("3x") << "3x" << 32.2;
    }

    void plays_to_the_end_and_starts_again()
    {
        QFETCH(QString, speed);
        QFETCH(double, seconds);
        ManualClock clock(50);
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        QSignalSpy ended(&control, &DataPlaybackControl::end_of_data_playback);
        // The 2x and 3x buttons begin playing by themselves, so no start() comes before them.
        if (speed == "1x")
            control.start();
        else if (speed == "2x")
            control.fast_forward_2x();
        else
            control.fast_forward_3x();
        QCOMPARE(control.state(), QStringLiteral("play"));
        QCOMPARE(control.playback_speed(), speed);

        // Stopping 0.2 s short leaves the least progress at 3x: 32.0 / 32.2 is about 0.994, still
        // above the 0.99 checked below.
        clock.advance_in_steps(seconds - 0.2, 1.0 / 60);
        QVERIFY(control.playback_progress() < 1.0);
        QVERIFY(control.playback_progress() > 0.99);
        QCOMPARE(ended.size(), 0);
        // Midway the laps show their own samples; the shortest is past its end.
        const auto &indexes = control.current_laps_indexes();
        QVERIFY(indexes.value(LAP_B).has_value());
        // LAP_A has samples 0 to 150 and ends at 1.50, so 151 means one past its end.
        QCOMPARE(indexes.value(LAP_A), std::optional<int>(151));
        QVERIFY(*indexes.value(LAP_C) < 161);

        // This goes 0.05 s beyond the end, so the end signal must have come by now.
        clock.advance_in_steps(0.25, 1.0 / 60);
        QVERIFY(ended.size() >= 1);
        // One frame after the end it is back at the start, playing at the same speed.
        clock.advance_in_steps(2.0 / 60, 1.0 / 60);
        QCOMPARE(control.state(), QStringLiteral("play"));
        QCOMPARE(control.playback_speed(), speed);
        QVERIFY(control.playback_progress() < 0.01);
        // Playback time is in minutes, hence the division by 60 below: at 3x one second moves it
        // by 3 / 60 = 0.05.
        const double before = control.playback_time();
        clock.advance_in_steps(1.0, 1.0 / 60);
        // One second of playing moves the position by one second times the speed.
        QVERIFY(std::abs(control.playback_time() - before - speed.left(1).toInt() / 60.0) < 1e-6);

        // Without auto_restart it ends paused at the start.
        control.set_auto_restart(false);
        // Playback is already more than a second into the lap, so a whole lap's worth of seconds
        // is sure to carry it past the end.
        clock.advance_in_steps(seconds, 1.0 / 60);
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.playback_progress(), 0.0);
    }

    void position_gives_every_lap_its_own_sample()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        control.set_lap_elapsed_times(LAP_A, {0.0, 0.5, 1.0, 1.5, 2.0});
        control.set_lap_elapsed_times(LAP_B, {0.0, 0.25, 0.3, 0.4});
        QSignalSpy changed(&control, &DataPlaybackControl::current_laps_indexes_changed);
        control.seek(0.35);
        QCOMPARE(changed.size(), 1); // once per update, after every lap
        // 0.35 falls between 0.0 and 0.5 in LAP_A and between 0.3 and 0.4 in LAP_B; for both the
        // later sample is expected.
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::optional<int>(1));
        QCOMPARE(control.current_laps_indexes().value(LAP_B), std::optional<int>(3));
        // The text follows the longest lap's sample rather than the position sought: 0.35 minutes
        // would be 21 s, but sample 1 of LAP_A is at 0.5 minutes, which is 30 s.
        QCOMPARE(control.elapsed_time_display(), QStringLiteral("0:30.00"));
        control.seek(1.9);
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::optional<int>(4));
        QCOMPARE(control.current_laps_indexes().value(LAP_B), std::optional<int>(4)); // one past its end
        // The second argument is progress as a fraction, so 1.0 lands on the longest lap's last
        // sample, at 2.0 minutes.
        control.seek(std::nullopt, 1.0);
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::optional<int>(4));
        // A seek beyond the longest lap is not clamped: that lap has no index any more, and the
        // text shows the 2.5 minutes themselves.
        control.seek(2.5);
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::nullopt);
        QCOMPARE(control.elapsed_time_display(), QStringLiteral("2:30.00"));
        QCOMPARE(control.current_laps_indexes_map().value("1_10"), QVariant());
        // The shorter lap keeps its one-past-the-end index here; the empty value is expected for
        // the longest lap.
        QCOMPARE(control.current_laps_indexes_map().value("2_10"), QVariant(4));
    }

    void speed_buttons()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        control.fast_forward_2x();
        QCOMPARE(control.state(), QStringLiteral("play"));
        QCOMPARE(control.playback_speed(), QStringLiteral("2x"));
        // A second press of the active speed returns to 1x and must not pause.
        control.fast_forward_2x();
        QCOMPARE(control.state(), QStringLiteral("play"));
        QCOMPARE(control.playback_speed(), QStringLiteral("1x"));
        control.fast_forward_3x();
        QCOMPARE(control.playback_speed(), QStringLiteral("3x"));
        // Pressing the other speed switches straight over, without passing through 1x.
        control.fast_forward_2x();
        QCOMPARE(control.playback_speed(), QStringLiteral("2x"));
        // Pausing also drops the speed, so a later start() would not resume at 2x.
        control.pause();
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.playback_speed(), QStringLiteral("1x"));
        control.fast_forward_3x();
        QCOMPARE(control.state(), QStringLiteral("play"));
        QCOMPARE(control.playback_speed(), QStringLiteral("3x"));
    }

    void seek_and_reset()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        control.start();
        clock.advance_in_steps(10, 1.0 / 60);
        control.seek(std::nullopt, 0.5);
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.playback_progress(), 0.5);
        // Half of the 1.61 minutes is 0.805.
        QVERIFY(std::abs(control.playback_time() - 0.805) < 1e-9);
        // A seek to 0 shows the empty time; a reset shows 0:00.00.
        control.seek(std::nullopt, 0.0);
        QCOMPARE(control.elapsed_time_display(), QStringLiteral("--:--.---"));
        QCOMPARE(control.playback_time(), 0.0);
        control.start();
        clock.advance_in_steps(1.0, 1.0 / 60);
        // One second at 1x is 1 / 60, about 0.0167 minutes, so playing went on from the sought 0
        // and not from the earlier position.
        QVERIFY(control.playback_time() > 0.0 && control.playback_time() < 0.02);
        control.reset();
        QCOMPARE(control.elapsed_time_display(), QStringLiteral("0:00.00"));
        QCOMPARE(control.playback_progress(), 0.0);
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::optional<int>(0));
        QCOMPARE(control.current_laps_indexes().value(LAP_C), std::optional<int>(0));

        Logger::install();
        // The history is emptied first so that the message found below can only come from the seek
        // that follows.
        Logger::clear_history();
        const double progress = control.playback_progress();
        control.seek(std::nullopt, std::nullopt);
        QCOMPARE(control.playback_progress(), progress);
        QVERIFY(Logger::history_text().contains(
            "DataPlaybackControl: At least one of the arguments 'elapsed_time' or 'progress' must be provided."));
    }

    void marker_moves_pause_and_follow_the_longest_lap()
    {
        ManualClock clock(100);
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        clock.advance(2.0);
        control.start();
        clock.advance_in_steps(0.5, 1.0 / 60);
        // Within 1.0 s of pressing play, a marker follow-up is ignored.
        control.update_playback_progress(LAP_B, 100);
        QCOMPARE(control.state(), QStringLiteral("play"));
        // Now 1.1 s have passed since play was pressed, so marker follow-ups count again.
        clock.advance_in_steps(0.6, 1.0 / 60);
        // A marker on another lap only pauses.
        const double progress = control.playback_progress();
        control.update_playback_progress(LAP_A, 100);
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.playback_progress(), progress);
        // On the longest lap the slider jumps to the marker's time.
        control.update_playback_progress(LAP_B, 100);
        // Playback time counts from the lap's first sample: 1.01 - 0.01 = 1.0 minute, which gives
        // a progress of 1.0 / 1.61, about 0.621.
        QVERIFY(std::abs(control.playback_time() - 1.0) < 1e-9); // sample 100 is at 1.01 minutes
        QVERIFY(std::abs(control.playback_progress() - 1.0 / 1.61) < 1e-9);
        QCOMPARE(control.elapsed_time_display(), QStringLiteral("1:00.00"));
        control.update_playback_progress(LAP_B, 0);
        QCOMPARE(control.playback_time(), 0.0);
        // An index outside the lap changes nothing.
        control.update_playback_progress(LAP_B, 5000);
        QCOMPARE(control.playback_time(), 0.0);
    }

    void lap_changes_pause_and_rewind()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        control.fast_forward_2x();
        clock.advance_in_steps(20, 1.0 / 60);
        // 20 s at 2x is 40 s of lap, about 0.67 minutes, so the rewind to 0 checked below is a
        // real change.
        QVERIFY(*control.current_laps_indexes().value(LAP_A) > 0);
        control.remove_lap_elapsed_times(LAP_B);
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.playback_speed(), QStringLiteral("1x"));
        // With LAP_B gone, LAP_C at 1.62 outlasts LAP_A at 1.50.
        QCOMPARE(control.longest_lap(), std::optional<SourceRef>(LAP_C));
        QCOMPARE(control.current_laps_indexes().value(LAP_A), std::optional<int>(0));
        QCOMPARE(control.current_laps_indexes().value(LAP_C), std::optional<int>(0));
        // A removed lap must lose its entry altogether, not keep one with an empty value.
        QVERIFY(!control.current_laps_indexes().contains(LAP_B));

        control.start();
        clock.advance_in_steps(5, 1.0 / 60);
        // The new lap ends at 3.0 minutes, beyond 1.62, so it takes over as longest; adding a lap
        // pauses and rewinds just as removing one does.
        control.set_lap_elapsed_times(LAP_B, times(0.0, 3.0, 10));
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QCOMPARE(control.longest_lap(), std::optional<SourceRef>(LAP_B));
        QCOMPARE(control.playback_progress(), 0.0);
    }

    void blocking_collapses_and_unblocking_expands()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        add_three_laps(control);
        control.start();
        control.set_blocked(true);
        QCOMPARE(control.state(), QStringLiteral("pause"));
        QVERIFY(!control.visible());
        // One second outlasts the 0.25 s delay and the 0.3 s slide together.
        clock.advance(1.0);
        QCOMPARE(control.container_y(), DataPlaybackControl::COLLAPSED_Y);
        control.set_blocked(false);
        QVERIFY(control.visible());
        clock.advance(1.0);
        QCOMPARE(control.container_y(), 0.0);
    }

    void collapse_moves_after_a_delay_with_an_easing()
    {
        ManualClock clock;
        DataPlaybackControl control(&clock);
        QSignalSpy visible(&control, &DataPlaybackControl::visible_changed);
        control.toggle_visible();
        QCOMPARE(visible.size(), 1);
        // The visible flag changes at once, but the container must still be at rest just before
        // the 0.25 s delay ends.
        clock.advance_in_steps(0.24, 1.0 / 120);
        QCOMPARE(control.container_y(), 0.0);
        // Out-cubic: halfway through the 0.3 s it has gone most of the way.
        clock.advance_in_steps(0.01 + 0.15, 1.0 / 120);
        // Out-cubic at half time gives 1 - 0.5^3 = 0.875, about -119 of the -136; the bound of
        // -108.8 would fail a linear slide, which would be at -68.
        QVERIFY(control.container_y() < -0.8 * 136 && control.container_y() > -136);
        // The steps now add up to 0.56 s, just over the 0.55 s of delay and slide.
        clock.advance_in_steps(0.16, 1.0 / 120);
        QCOMPARE(control.container_y(), -136.0);
        control.toggle_visible();
        clock.advance(1.0);
        QCOMPARE(control.container_y(), 0.0);
    }

    void layout_mode_follows_the_window()
    {
        DataPlaybackControl control;
        QSignalSpy mode(&control, &DataPlaybackControl::layout_mode_changed);
        control.set_window_width(800);
        QCOMPARE(control.layout_mode(), 0);
        control.set_window_width(499);
        QCOMPARE(control.layout_mode(), 1);
        // The limit itself belongs to mode 0: 499 gives 1 and 500 gives 0.
        control.set_window_width(500);
        QCOMPARE(control.layout_mode(), 0);
        // Setting 800 kept the initial mode 0 and sent no signal, so only the two real changes
        // count.
        QCOMPARE(mode.size(), 2);
    }
};

// The guiless main creates no GUI application, so these tests need no display and must not open
// windows.
QTEST_GUILESS_MAIN(TestDataPlaybackControl)
#include "tst_data_playback_control.moc"
