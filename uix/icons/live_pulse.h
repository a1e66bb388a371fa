#pragma once
// The one blink shared by every live indicator: opacity to 0.5 in 0.6 s, back to 1 in 0.5 s,
// endlessly, updated every 1/15 s, so all indicators on screen blink in step.
#include "core/timing/clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace brimla::uix {

class LivePulse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double opacity READ opacity NOTIFY opacity_changed)

public:
    static constexpr double FADE_OUT = 0.6;
    static constexpr double FADE_IN = 0.5;
    static constexpr double LOW = 0.5;
    static constexpr double STEP = 1.0 / 15.0;

    static LivePulse* instance();
    static LivePulse* create(QQmlEngine*, QJSEngine*);

    double opacity() const { return m_opacity; }
    // Opacity at a time since the blink started.
    static double opacity_at(double elapsed);
    // An indicator that shows the blink; the blink moves only while one of them is on screen.
    Q_INVOKABLE void watch(QQuickItem* indicator);

signals:
    void opacity_changed();

private:
    LivePulse();
    void tick();
    bool any_on_screen();
    double m_started;
    double m_opacity = 1.0;
    brimla::ClockTrigger m_step;
    QList<QPointer<QQuickItem>> m_indicators;
};

}  // namespace brimla::uix
