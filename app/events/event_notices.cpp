/*
 * Provides the one process-wide object that passes event changes between screens, and compares
 * event addresses with trailing slashes cut.
 */
#include "app/events/event_notices.h"

#include <QQmlEngine>

namespace brimla {

EventNotices *EventNotices::instance()
{
    static EventNotices notices;
    return &notices;
}

EventNotices *EventNotices::create(QQmlEngine *, QJSEngine *)
{
    EventNotices *notices = instance();
    // Without C++ ownership the QML engine could delete the static object.
    QQmlEngine::setObjectOwnership(notices, QQmlEngine::CppOwnership);
    return notices;
}

bool EventNotices::same_event(const QString &a, const QString &b)
{
    const auto trimmed = [](QString uri) {
        while (uri.endsWith(QLatin1Char('/')))
            uri.chop(1);
        return uri;
    };
    return !a.isEmpty() && trimmed(a) == trimmed(b);
}

} // namespace brimla
