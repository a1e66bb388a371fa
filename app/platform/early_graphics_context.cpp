#include "app/platform/early_graphics_context.h"

#include "core/platform/platform.h"
#include "core/quick/graphics_context_ahead.h"

#include <QQuickWindow>

namespace brimla {

void EarlyGraphicsContext::classBegin()
{
    // Not on phones: the system may take a context from an application in the background,
    // and the scene graph makes a lost context again only when it made it itself.
    if (!is_mobile_platform())
        GraphicsContextAhead::start(qobject_cast<QQuickWindow *>(parent()));
}

} // namespace brimla
