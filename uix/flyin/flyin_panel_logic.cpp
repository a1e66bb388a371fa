/*
 * Moves the panel between its shown and hidden positions and runs the delayed hide. show() and
 * hide() set the target and start the slide; slide_done() then brings is_hidden in line with that
 * target. schedule_hide() starts a clock trigger that ends in an animated hide unless
 * cancel_hide() stops it. Changes of the edge or the widths go through follow_edge().
 */
#include "uix/flyin/flyin_panel_logic.h"

namespace brimla::uix {

FlyinPanelLogic::FlyinPanelLogic(QObject* parent)
    : QObject(parent), m_pending_hide(SESSION_HIDE_DELAY, false, this)
{
    connect(&m_pending_hide, &brimla::ClockTrigger::triggered, this, [this]() {
        emit hide_pending_changed();
        hide(false);
    });
    connect(&m_slide, &EasedAnimation::value_changed, this, &FlyinPanelLogic::slide_x_changed);
    connect(&m_slide, &EasedAnimation::finished, this, &FlyinPanelLogic::slide_done);
}

void FlyinPanelLogic::set_right_edge(double value)
{
    if (m_right_edge == value)
        return;
    m_right_edge = value;
    emit right_edge_changed();
    follow_edge();
}

void FlyinPanelLogic::set_content_width(double value)
{
    if (m_content_width == value)
        return;
    m_content_width = value;
    emit content_width_changed();
    follow_edge();
}

void FlyinPanelLogic::set_handle_width(double value)
{
    if (m_handle_width == value)
        return;
    m_handle_width = value;
    emit handle_width_changed();
    follow_edge();
}

void FlyinPanelLogic::follow_edge()
{
    // A window resize keeps the handle (hidden) or the whole panel (shown) at the right edge.
    if (m_slide.running())
        return;
    m_slide.set_value(slide_target());
}

void FlyinPanelLogic::set_hidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit is_hidden_changed();
}

void FlyinPanelLogic::set_esc(bool enabled)
{
    if (m_esc_enabled == enabled)
        return;
    m_esc_enabled = enabled;
    emit esc_enabled_changed();
}

void FlyinPanelLogic::show()
{
    set_esc(true);
    m_last_show = m_pending_hide.clock()->now();
    m_has_shown = true;
    m_target_hidden = false;
    m_slide.animate_to(shown_x(), ANIMATION_DURATION, QString::fromLatin1(TRANSITION_STYLE));
}

void FlyinPanelLogic::hide(bool now)
{
    set_esc(false);
    // The immediate hide also drops a waiting delayed one. It jumps without animation, so
    // is_hidden is set here rather than at the end of a slide.
    if (now) {
        const bool was_pending = m_pending_hide.is_pending();
        m_pending_hide.cancel();
        if (was_pending)
            emit hide_pending_changed();
        m_target_hidden = true;
        m_slide.set_value(hidden_x());
        set_hidden(true);
        return;
    }
    m_target_hidden = true;
    m_slide.animate_to(hidden_x(), ANIMATION_DURATION, QString::fromLatin1(TRANSITION_STYLE));
}

void FlyinPanelLogic::slide_done()
{
    set_hidden(m_target_hidden);
    // The edge may have moved during the slide.
    follow_edge();
}

void FlyinPanelLogic::toggle()
{
    if (m_hidden)
        show();
    else
        hide(false);
}

void FlyinPanelLogic::schedule_hide()
{
    // A request too soon after show() is dropped, not postponed: shown at 10.0, one at 10.3 is
    // ignored and one at 10.6 starts the delay. m_has_shown keeps the initial 0.0 of m_last_show
    // from passing for a real show.
    if (m_has_shown && m_pending_hide.clock()->now() - m_last_show < MINIMUM_OPEN_TIME)
        return;
    // Further requests do not restart the delay that is already running.
    if (m_pending_hide.is_pending())
        return;
    m_pending_hide.start();
    emit hide_pending_changed();
}

void FlyinPanelLogic::cancel_hide()
{
    if (!m_pending_hide.is_pending())
        return;
    m_pending_hide.cancel();
    emit hide_pending_changed();
}

bool FlyinPanelLogic::on_esc_pressed()
{
    hide(false);
    return true;
}

}  // namespace brimla::uix
