/*
 * Hands C++ and QML one function-local static object, which C++ ownership keeps the QML engine
 * from deleting.
 */
#include "uix/popup/toasts.h"

namespace brimla {

Toasts& Toasts::instance()
{
    static Toasts toasts;
    return toasts;
}

Toasts* Toasts::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

} // namespace brimla
