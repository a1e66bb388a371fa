#pragma once

#include "core/alerts/alert_action.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace brimla {

using ColorAlertActionPtr = std::shared_ptr<ColorAlertAction>;
using PopupAlertActionPtr = std::shared_ptr<PopupAlertAction>;

// The alert display state of one dashboard: per channel name a stack of colour
// alert actions (newest on top) and at most one active popup alert action.
// Actions are compared by identity. No operation fails for a channel it holds
// nothing for. Used on the GUI main loop only.
class DashboardState : public QObject
{
    Q_OBJECT

public:
    explicit DashboardState(QObject *parent = nullptr);

    // Puts the action on top of the channel's stack.
    void set_channel_color(const QString &channel, const ColorAlertActionPtr &action);
    // Removes the topmost entry that is this very action.
    void clear_channel_color(const QString &channel, const ColorAlertActionPtr &action);
    // The action on top of the channel's stack, or nothing.
    ColorAlertActionPtr get_gauge_color(const QString &channel) const;
    // The top action's colour (four floats), or an empty list (for widget rules).
    Q_INVOKABLE QList<double> get_gauge_color_rgba(const QString &channel) const;

    // Makes the action the channel's active popup, replacing any other.
    void set_popupalert(const QString &channel, const PopupAlertActionPtr &action);
    // Forgets the channel's active popup only when it is this very action.
    void clear_popupalert(const QString &channel, const PopupAlertActionPtr &action);
    // Channel name to active popup: the map itself.
    const QMap<QString, PopupAlertActionPtr> &get_popupalerts() const { return m_active_alerts; }

signals:
    // The top of the channel's colour stack, or its active popup, changed.
    void gauge_color_changed(const QString &channel);
    void popupalert_changed(const QString &channel);

private:
    QMap<QString, QList<ColorAlertActionPtr>> m_gauge_colors; // top first
    QMap<QString, PopupAlertActionPtr> m_active_alerts;
};

} // namespace brimla
