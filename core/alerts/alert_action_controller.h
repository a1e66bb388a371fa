#pragma once

#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace brimla {

// Switches one kind of alert action on and off for a channel. The base does
// nothing (deferred to the main loop's next frame).
class BaseAlertActionController
{
public:
    template <typename Controller>
    static std::unique_ptr<BaseAlertActionController> new_instance(DashboardState *dashboard_state)
    {
        return std::make_unique<Controller>(dashboard_state);
    }

    explicit BaseAlertActionController(DashboardState *dashboard_state);
    virtual ~BaseAlertActionController() = default;

    virtual void activate(const AlertActionPtr &action, const QString &channel);
    virtual void deactivate(const AlertActionPtr &action, const QString &channel);

    DashboardState *dashboard_state() const { return m_dashboard_state; }

protected:
    QPointer<DashboardState> m_dashboard_state;
};

// Pushes the colour onto the channel's colour stack and takes it off again.
class ColorAlertActionController : public BaseAlertActionController
{
public:
    using BaseAlertActionController::BaseAlertActionController;
    void activate(const AlertActionPtr &action, const QString &channel) override;
    void deactivate(const AlertActionPtr &action, const QString &channel) override;
};

// Makes the popup the channel's active popup (unsquelched) and forgets it again.
// It remembers each channel's active popups in the order they switched on, so
// when the shown one switches off while an earlier one is still on, the earlier
// one becomes the channel's popup again.
class PopupAlertActionController : public BaseAlertActionController
{
public:
    using BaseAlertActionController::BaseAlertActionController;
    void activate(const AlertActionPtr &action, const QString &channel) override;
    void deactivate(const AlertActionPtr &action, const QString &channel) override;

private:
    QHash<QString, QList<PopupAlertActionPtr>> m_active; // oldest first
};

// Alert lights and shift lights have no effect here.
class LedAlertActionController : public BaseAlertActionController
{
public:
    using BaseAlertActionController::BaseAlertActionController;
};

class ShiftLightAlertActionController : public BaseAlertActionController
{
public:
    using BaseAlertActionController::BaseAlertActionController;
};

// The controller of each action class, keyed by the exact class name (so a
// PopupAlertAction, though derived from ColorAlertAction, only gets the popup
// controller and never tints gauges).
class AlertActionControllerFactory
{
public:
    using Maker = std::function<std::unique_ptr<BaseAlertActionController>(DashboardState *)>;

    static const QHash<QString, Maker> &table();
    // The exact class name of an action ("ColorAlertAction", ...).
    static QString class_name(const BaseAlertAction &action);
    // Nothing for a class without a row.
    static std::unique_ptr<BaseAlertActionController> create_controller(const AlertActionPtr &action,
                                                                         DashboardState *dashboard_state);
};

} // namespace brimla
