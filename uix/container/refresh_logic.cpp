/*
 * Holds the decisions behind pull-to-refresh and load-more, without any drawing. Scroll positions
 * come in and signals go out: a pull past the distance arms a reload that fires on release, while
 * a scroll change arms a delayed check that may ask for more rows.
 */
#include "uix/container/refresh_logic.h"

namespace brimla::uix {

PullRefreshLogic::PullRefreshLogic(QObject* parent) : QObject(parent) {}

void PullRefreshLogic::set_min_refresh_distance(double value)
{
    if (m_distance == value)
        return;
    m_distance = value;
    emit min_refresh_distance_changed();
}

void PullRefreshLogic::set_progress(double value)
{
    if (m_progress == value)
        return;
    m_progress = value;
    emit reload_trigger_progress_changed();
}

void PullRefreshLogic::set_pending(bool value)
{
    if (m_pending == value)
        return;
    m_pending = value;
    emit reload_pending_changed();
}

double PullRefreshLogic::scrolled(double pull, bool touch_active)
{
    if (pull > 0) {
        if (!touch_active)
            return -1;  // springing back to the top
        // With a distance of 80, a pull of 40 sets progress 0.5 and returns -1; a pull of 81 sets
        // progress 1, arms the reload and returns 80.
        if (pull > m_distance) {
            set_progress(1.0);
            set_pending(true);
            return m_distance;
        }
        // Once armed, progress stays at 1 even if the finger moves back.
        if (!m_pending)
            set_progress(m_distance > 0 ? pull / m_distance : 1.0);
        return -1;
    }
    if (!touch_active && !m_pending)
        set_progress(0.0);
    return -1;
}

bool PullRefreshLogic::released()
{
    if (!m_pending)
        return false;
    // State is cleared before reload() so that its handlers already see the logic idle.
    set_progress(0.0);
    set_pending(false);
    emit reload();
    return true;
}

LoadMoreLogic::LoadMoreLogic(QObject* parent)
    : QObject(parent), m_check(CHECK_DELAY, false, this)
{
    connect(&m_check, &brimla::ClockTrigger::triggered, this, &LoadMoreLogic::check_load_more);
}

void LoadMoreLogic::set_content_y(double value)
{
    if (m_content_y == value)
        return;
    m_content_y = value;
    emit content_y_changed();
    m_check.arm();
}

void LoadMoreLogic::check_load_more()
{
    if (m_content_y <= 0 || !m_has_rows)
        return;
    if (distance_to_end() < m_threshold && m_more && !m_loading)
        emit load_more();
}

}  // namespace brimla::uix
