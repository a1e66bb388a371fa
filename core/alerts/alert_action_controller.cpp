/*
 * Carries the switching of one alert action over to the dashboard state: colours are set and
 * cleared per channel, while popups are also remembered per channel so that an earlier one can
 * return. The factory chooses a controller by the action's exact class name and builds it around
 * the given state. That state is held through a QPointer, so after its destruction the controllers
 * skip their calls on it. The popup memory lives in the controller, so one instance has to see
 * both the activate and the deactivate of a popup.
 */
#include "core/alerts/alert_action_controller.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace brimla {

BaseAlertActionController::BaseAlertActionController(DashboardState *dashboard_state)
    : m_dashboard_state(dashboard_state)
{
}

namespace {

// The base operations have no effect; they run at the main loop's next frame.
void at_next_frame()
{
    // Without an application object there is no event loop to post to, so nothing is queued.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

} // namespace

void BaseAlertActionController::activate(const AlertActionPtr &, const QString &) { at_next_frame(); }
void BaseAlertActionController::deactivate(const AlertActionPtr &, const QString &) { at_next_frame(); }

void ColorAlertActionController::activate(const AlertActionPtr &action, const QString &channel)
{
    // The cast would also accept a PopupAlertAction, which derives from ColorAlertAction; the
    // factory's exact-name lookup is what keeps popups away from here.
    if (auto color = std::dynamic_pointer_cast<ColorAlertAction>(action); color && m_dashboard_state)
        m_dashboard_state->set_channel_color(channel, color);
}

void ColorAlertActionController::deactivate(const AlertActionPtr &action, const QString &channel)
{
    if (auto color = std::dynamic_pointer_cast<ColorAlertAction>(action); color && m_dashboard_state)
        m_dashboard_state->clear_channel_color(channel, color);
}

void PopupAlertActionController::activate(const AlertActionPtr &action, const QString &channel)
{
    auto popup = std::dynamic_pointer_cast<PopupAlertAction>(action);
    if (!popup)
        return;
    popup->set_is_squelched(false);
    QList<PopupAlertActionPtr> &active = m_active[channel];
    // Removing first keeps a popup in the list once and makes it the newest: with A, B on,
    // activating A again gives B, A.
    active.removeAll(popup);
    active.append(popup);
    if (m_dashboard_state)
        m_dashboard_state->set_popupalert(channel, popup);
}

void PopupAlertActionController::deactivate(const AlertActionPtr &action, const QString &channel)
{
    auto popup = std::dynamic_pointer_cast<PopupAlertAction>(action);
    if (!popup)
        return;
    QList<PopupAlertActionPtr> &active = m_active[channel];
    active.removeAll(popup);
    if (!m_dashboard_state)
        return;
    m_dashboard_state->clear_popupalert(channel, popup);
    // This check has to follow the clear, and a popup the channel still has is left alone. With A
    // then B on, switching B off leaves A in the list, and A is set again if the channel is now
    // empty. A keeps its squelched state, since only activate resets it.
    if (!m_dashboard_state->get_popupalerts().contains(channel) && !active.isEmpty())
        m_dashboard_state->set_popupalert(channel, active.last());
    // Ends the use of the reference `active`, which dangles once the entry is removed.
    if (active.isEmpty())
        m_active.remove(channel);
}

const QHash<QString, AlertActionControllerFactory::Maker> &AlertActionControllerFactory::table()
{
    static const QHash<QString, Maker> rows = {
        {QStringLiteral("ColorAlertAction"), &BaseAlertActionController::new_instance<ColorAlertActionController>},
        {QStringLiteral("PopupAlertAction"), &BaseAlertActionController::new_instance<PopupAlertActionController>},
        {QStringLiteral("LedAlertAction"), &BaseAlertActionController::new_instance<LedAlertActionController>},
        {QStringLiteral("ShiftLightAlertAction"),
         &BaseAlertActionController::new_instance<ShiftLightAlertActionController>},
    };
    return rows;
}

QString AlertActionControllerFactory::class_name(const BaseAlertAction &action)
{
    // The meta-object name carries the namespace: in "brimla::ColorAlertAction" the last colon is
    // at 7, so the text from 8 on is kept. Without a colon the index is -1 and the whole name
    // stays. A subclass lacking Q_OBJECT would report its base's name.
    const QString full = QString::fromLatin1(action.metaObject()->className());
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

std::unique_ptr<BaseAlertActionController> AlertActionControllerFactory::create_controller(
    const AlertActionPtr &action, DashboardState *dashboard_state)
{
    if (!action)
        return nullptr;
    const auto it = table().constFind(class_name(*action));
    if (it == table().constEnd())
        return nullptr;
    return it.value()(dashboard_state);
}

} // namespace brimla
