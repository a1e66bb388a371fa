/*
 * Builds the one shared channel dialog from QML, stores it in the object cache and hands the same
 * object back on later calls. Both public functions make sure the cache category exists, then turn
 * the cached object into a result by reading its two tab properties. Building starts only when
 * that lookup gives nothing.
 */
#include "gauge/editor/customize_channel_popup.h"

#include "core/util/logger.h"
#include "uix/cache/object_cache.h"
#include "uix/popup/overlay_host.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace brimla {

namespace {

std::optional<CustomizeChannelPopup> popup_of(QObject *dialog)
{
    if (!dialog)
        return std::nullopt;
    CustomizeChannelPopup popup;
    popup.dialog = dialog;
    // A property that is missing or holds something else converts to null, which the check below
    // turns into no result.
    popup.overrides_tab = dialog->property("overrides_tab").value<QQuickItem *>();
    popup.alerts_tab = dialog->property("alerts_tab").value<QQuickItem *>();
    if (!popup.overrides_tab || !popup.alerts_tab)
        return std::nullopt;
    return popup;
}

void register_category()
{
    // No size limit and no timeout: the popups live as long as the application.
    static bool registered = false;
    if (registered)
        return;
    ObjectCache::instance().register_category(POPUP_CACHE_CATEGORY);
    registered = true;
}

} // namespace

std::optional<CustomizeChannelPopup> cached_alerts_editor_popup()
{
    register_category();
    return popup_of(ObjectCache::instance().get(POPUP_CACHE_CATEGORY, ALERTS_EDITOR_POPUP));
}

std::optional<CustomizeChannelPopup> build_alerts_editor_popup(QQmlEngine *engine)
{
    // The cache is asked before the engine is checked, so a popup already built is returned even
    // for a null engine.
    if (auto cached = cached_alerts_editor_popup())
        return cached;
    if (!engine)
        return std::nullopt;
    QQuickItem *overlay = uix::OverlayHost().root_item();
    if (!overlay)
        return std::nullopt;
    QQmlComponent component(engine);
    component.setData("import Brimla.Gauge\nCustomizeChannelDialog {}\n",
                      QUrl(QStringLiteral("qrc:/brimla/gauge_editor/CustomizeChannelDialog.qml")));
    // The parent goes in as an initial property, so it is already set while the dialog completes
    // its creation.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay)}});
    if (!object) {
        log_error("CustomizeChannelPopup: Could not build the popup: {}", component.errorString().trimmed());
        return std::nullopt;
    }
    // Without this the QML engine's garbage collector could delete an object that the cache still
    // holds.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    auto popup = popup_of(object);
    if (!popup) {
        log_error("CustomizeChannelPopup: The popup lacks its tabs");
        // The object is not in the cache yet, so nothing else would release it.
        delete object;
        return std::nullopt;
    }
    ObjectCache::instance().append(POPUP_CACHE_CATEGORY, ALERTS_EDITOR_POPUP, object);
    return popup;
}

} // namespace brimla
