/*
 * Tracks which colour and popup alert each channel shows, and signals when the visible one may
 * have changed. Alerts can end in any order, so a clear names its action and leaves the others in
 * place.
 */
#include "core/alerts/dashboard_state.h"

namespace brimla {

DashboardState::DashboardState(QObject *parent) : QObject(parent) {}

void DashboardState::set_channel_color(const QString &channel, const ColorAlertActionPtr &action)
{
    if (!action)
        return;
    // Not checked for duplicates: an action set twice needs two clears.
    m_gauge_colors[channel].prepend(action);
    emit gauge_color_changed(channel);
}

void DashboardState::clear_channel_color(const QString &channel, const ColorAlertActionPtr &action)
{
    auto it = m_gauge_colors.find(channel);
    if (it == m_gauge_colors.end())
        return;
    QList<ColorAlertActionPtr> &stack = it.value();
    const qsizetype index = stack.indexOf(action);
    if (index < 0)
        return;
    stack.removeAt(index);
    // Invalidates `stack` and `it`; only `index` is used afterwards.
    if (stack.isEmpty())
        m_gauge_colors.erase(it);
    // With B set after A the stack is [B, A]: clearing A (index 1) changes nothing visible and
    // stays silent, while clearing B (index 0) reveals A and signals.
    if (index == 0)
        emit gauge_color_changed(channel);
}

ColorAlertActionPtr DashboardState::get_gauge_color(const QString &channel) const
{
    const auto it = m_gauge_colors.constFind(channel);
    if (it == m_gauge_colors.constEnd() || it->isEmpty())
        return nullptr;
    return it->first();
}

QList<double> DashboardState::get_gauge_color_rgba(const QString &channel) const
{
    const ColorAlertActionPtr action = get_gauge_color(channel);
    return action ? action->color_rgba() : QList<double>{};
}

void DashboardState::set_popupalert(const QString &channel, const PopupAlertActionPtr &action)
{
    if (!action)
        return;
    if (m_active_alerts.value(channel) == action)
        return;
    m_active_alerts.insert(channel, action);
    emit popupalert_changed(channel);
}

void DashboardState::clear_popupalert(const QString &channel, const PopupAlertActionPtr &action)
{
    const auto it = m_active_alerts.find(channel);
    // An alert that was already replaced clears nothing here, so its late end can't remove its
    // successor.
    if (it == m_active_alerts.end() || it.value() != action)
        return;
    m_active_alerts.erase(it);
    emit popupalert_changed(channel);
}

} // namespace brimla
