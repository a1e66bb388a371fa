#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <optional>

class QQmlEngine;

namespace brimla {

// The one "Customize Channel" popup of the application: the dialog with its "Gauge Overrides"
// and "Alerts" tabs, built once into the object cache (category "vlq_uix.popups", key
// "alerts_editor_popup") and re-initialised for every channel.
struct CustomizeChannelPopup
{
    QPointer<QObject> dialog;          // the ResponsiveDialog
    QPointer<QQuickItem> overrides_tab; // ChannelOverrideEditor
    QPointer<QQuickItem> alerts_tab;    // ChannelAlertsEditor
};

inline const QString POPUP_CACHE_CATEGORY = QStringLiteral("vlq_uix.popups");
inline const QString ALERTS_EDITOR_POPUP = QStringLiteral("alerts_editor_popup");

// The popup from the cache, built and stored first when the cache lacks it. Building needs an
// engine and a window to open in; without them nothing is built and nothing is answered.
std::optional<CustomizeChannelPopup> build_alerts_editor_popup(QQmlEngine *engine);
// The popup when it is in the cache, without building it.
std::optional<CustomizeChannelPopup> cached_alerts_editor_popup();

} // namespace brimla
