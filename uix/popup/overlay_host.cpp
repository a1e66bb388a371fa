/*
 * Finds the content item for overlays by trying the focused window, then a visible one, then a
 * hidden one, and gives null when there is no Qt Quick window.
 */
#include "uix/popup/overlay_host.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace brimla::uix {

QQuickItem* OverlayHost::root_item() const
{
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()))
        return focused->contentItem();
    QQuickWindow* first = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* qw = qobject_cast<QQuickWindow*>(w);
        if (!qw)
            continue;
        if (qw->isVisible())
            return qw->contentItem();
        // Kept as a fallback for when no window is visible yet.
        if (!first)
            first = qw;
    }
    return first ? first->contentItem() : nullptr;
}

}  // namespace brimla::uix
