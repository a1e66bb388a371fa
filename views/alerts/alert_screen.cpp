/*
 * Carries one alert from setup to its single answer and derives its colours and shape from its
 * action. setup schedules _init_view, which marks the view ready and only then starts the answer
 * timeout and, if the screen is already the current one, the blinking. The OK/YES, NO and timeout
 * paths each set m_answered, send their text through the view and end in _hide. Leaving the screen
 * lets the running blink cycle finish, while stop_screen ends it at once.
 */
#include "views/alerts/alert_screen.h"

#include "core/timing/clock.h"
#include "views/alerts/alert_geometry.h"
#include "views/alerts/popup_alert_view.h"

#include <cmath>

namespace brimla {

namespace {
// Seconds between two blink steps. The alpha comes from the elapsed time, so a late step does not
// shift the cycle.
constexpr double FRAME = 1.0 / 60.0;
} // namespace

AlertScreenBase::AlertScreenBase(QQuickItem *parent) : QQuickItem(parent), m_clock(Clock::default_clock())
{
    _update_colors();
}

AlertScreenBase::~AlertScreenBase()
{
    // A screen destroyed before its first frame takes its pending _init_view with it.
    if (m_init_id)
        m_clock->cancel(m_init_id);
}

void AlertScreenBase::setup(const QString &key, const PopupAlertActionPtr &action, QObject *source,
                            bool high_priority, const QVariant &msg_id, std::optional<double> timeout,
                            PopupAlertViewBase *view)
{
    m_key = key;
    setObjectName(key);
    m_source = source;
    m_high_priority = high_priority;
    m_msg_id = msg_id;
    m_timeout = timeout;
    m_view = view;
    // Has to come before the next line, because is_question reads the message from the action.
    set_popup_alertaction(action);
    m_ack_msg = is_question() ? QStringLiteral("YES") : QStringLiteral("OK");
    emit key_changed();
    emit source_changed();
    emit high_priority_changed();
    emit msg_id_changed();
    emit timeout_changed();
    // The view is set up at the next frame, once the screen is in the bar.
    if (m_init_id)
        m_clock->cancel(m_init_id);
    m_init_id = m_clock->schedule(0, this, [this]() {
        // Marks the callback as spent, so neither the destructor nor another setup cancels an old
        // id.
        m_init_id = 0;
        _init_view();
    });
}

void AlertScreenBase::set_popup_alertaction(const PopupAlertActionPtr &action)
{
    if (m_action_connection)
        disconnect(m_action_connection);
    m_action = action;
    if (m_action) {
        m_action_connection = connect(m_action.get(), &BaseAlertAction::changed, this, [this]() {
            _update_colors();
            emit message_changed();
        });
    }
    _update_colors();
    emit message_changed();
}

QString AlertScreenBase::message() const { return m_action ? m_action->message() : QString(); }

bool AlertScreenBase::is_question() const { return alerts::is_question(message()); }

void AlertScreenBase::set_message_area_size(const QSizeF &size)
{
    if (m_message_area_size == size)
        return;
    m_message_area_size = size;
    emit message_area_size_changed();
    _update_shape();
}

void AlertScreenBase::on_ok_yes()
{
    // Whichever of button, key or timeout comes first wins; the later ones end here.
    if (m_answered)
        return;
    // Set before sending, since the source is called directly and could come back into this
    // screen.
    m_answered = true;
    _send_alert_msg_ok_yes();
    _hide();
}

void AlertScreenBase::on_no()
{
    // NO to a plain message is ignored without using up the answer, so OK still works.
    if (m_answered || !is_question())
        return;
    m_answered = true;
    _send_alert_msg_no();
    _hide();
}

void AlertScreenBase::_init_view()
{
    // Read again because the action may have changed since setup; view_ready_changed also
    // announces this text.
    m_ack_msg = is_question() ? QStringLiteral("YES") : QStringLiteral("OK");
    m_view_ready = true;
    emit view_ready_changed();
    // on_enter does not blink while the view is not ready, so a screen that became current before
    // this frame starts here.
    if (m_high_priority && m_view && m_view->current_screen() == this)
        start_blinking();
    // The timeout counts from this frame, not from setup, and is left out if the user has already
    // answered.
    if (m_timeout && !m_answered) {
        m_timeout_trigger = std::make_unique<ClockTrigger>(*m_timeout, false, this, m_clock);
        connect(m_timeout_trigger.get(), &ClockTrigger::triggered, this, &AlertScreenBase::_on_alertscreen_timeout);
        m_timeout_trigger->start();
    }
}

void AlertScreenBase::_on_alertscreen_timeout()
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_view)
        m_view->send_api_alert_msg(m_source, QStringLiteral("NO REPLY"));
    _hide();
}

void AlertScreenBase::_update_colors()
{
    const Rgba color = m_action ? m_action->color_rgba() : Rgba(BaseAlertAction::DEFAULT_COLOR);
    const alerts::AlertColors colors = alerts::alert_colors(color, m_action ? m_action->shape() : std::nullopt);
    m_background_color = to_qcolor(colors.background);
    m_shape_color = to_qcolor(colors.shape);
    emit colors_changed();
    _update_shape();
}

void AlertScreenBase::_update_shape()
{
    const alerts::AlertShapeMesh mesh = alerts::alert_shape_mesh(
        m_action ? m_action->shape() : std::nullopt, m_message_area_size.width(), m_message_area_size.height());
    // A mere colour change yields the same mesh, and then shape_changed is not emitted.
    if (mesh.vertices == m_shape_vertices && mesh.indices == m_shape_indices)
        return;
    m_shape_vertices = mesh.vertices;
    m_shape_indices = mesh.indices;
    emit shape_changed();
}

void AlertScreenBase::on_enter()
{
    if (m_high_priority && m_view_ready)
        start_blinking();
}

void AlertScreenBase::on_leave()
{
    // Leaving 1.0 s after the start gives floor(1.0 / 0.8) = 1, so blink_step stops at (1 + 1) *
    // 0.8 = 1.6 s.
    if (m_blinking)
        m_last_cycle = int(std::floor((m_clock->now() - m_blink_start) / alerts::BLINK_CYCLE));
}

void AlertScreenBase::stop_screen()
{
    if (m_blink_frame)
        m_blink_frame->cancel();
    set_blinking(false);
    set_text_alpha(1.0);
}

void AlertScreenBase::_hide()
{
    if (m_action)
        m_action->set_is_squelched(true);
    if (m_timeout_trigger)
        m_timeout_trigger->cancel();
    // Only queues the removal, so this object outlives the call that answered it.
    if (m_view)
        m_view->remove_alert(m_key);
}

void AlertScreenBase::_send_alert_msg_ok_yes()
{
    if (m_view)
        m_view->send_api_alert_msg(m_source, m_ack_msg);
}

void AlertScreenBase::_send_alert_msg_no()
{
    if (m_view)
        m_view->send_api_alert_msg(m_source, QStringLiteral("NO"));
}

void AlertScreenBase::start_blinking()
{
    if (!m_blink_frame) {
        m_blink_frame = std::make_unique<ClockTrigger>(FRAME, true, this, m_clock);
        connect(m_blink_frame.get(), &ClockTrigger::triggered, this, &AlertScreenBase::blink_step);
    }
    m_blink_start = m_clock->now();
    // -1 means no end is set: a screen entered again during its last cycle blinks on without
    // limit.
    m_last_cycle = -1;
    set_text_alpha(1.0);
    set_blinking(true);
    m_blink_frame->start();
}

void AlertScreenBase::blink_step()
{
    const double t = m_clock->now() - m_blink_start;
    // The small tolerance accepts a step that lands a rounding error before the end of the cycle;
    // otherwise one more step would run.
    if (m_last_cycle >= 0 && t >= (m_last_cycle + 1) * alerts::BLINK_CYCLE - 1e-9) {
        stop_screen();
        return;
    }
    set_text_alpha(alerts::blink_text_alpha(t));
}

void AlertScreenBase::set_text_alpha(double alpha)
{
    if (m_text_alpha == alpha)
        return;
    m_text_alpha = alpha;
    emit text_alpha_changed();
}

void AlertScreenBase::set_blinking(bool on)
{
    if (m_blinking == on)
        return;
    m_blinking = on;
    emit blinking_changed();
}

} // namespace brimla
