#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace brimla {

// What the user changed about an event, told to every screen that shows it: the list that
// saved an edit or deleted the event tells it here, and an event page showing that event
// reads it again (its tab title follows the new title) or asks to be closed. One object for
// the whole process; QML reaches it as the singleton EventNotices.
class EventNotices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static EventNotices *instance();
    static EventNotices *create(QQmlEngine *, QJSEngine *);

    // Whether two addresses name the same event (a trailing slash aside).
    static bool same_event(const QString &a, const QString &b);

    Q_INVOKABLE void notify_updated(const QString &event_uri) { emit event_updated(event_uri); }
    Q_INVOKABLE void notify_deleted(const QString &event_uri) { emit event_deleted(event_uri); }

signals:
    void event_updated(const QString &event_uri);
    void event_deleted(const QString &event_uri);

private:
    explicit EventNotices(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace brimla
