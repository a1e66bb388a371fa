#pragma once

#include "uix/behaviors/hover_behavior.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class Clock;
class ClockTrigger;

// Turns the window's pointer motion into hover enter, update and leave on items with a
// HoverBehavior, and keeps them right while content moves under a pointer that stands still: the
// pointer's newest event is delivered again every min_wait_time seconds (1/30 s by default; a
// negative value turns that off) and right after each wheel event.
class HoverManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(double min_wait_time READ min_wait_time CONSTANT)

public:
    explicit HoverManager(double min_wait_time = 1.0 / 30.0, QObject* parent = nullptr, Clock* clock = nullptr);
    ~HoverManager() override;

    double min_wait_time() const { return m_min_wait_time; }

    // Registers with the window (starts) and unregisters (stops).
    void register_window(QQuickWindow* window);
    void unregister_window();
    void start();
    void stop();
    bool is_started() const { return m_started; }

    // Delivers one hover event ("begin", "update" or "end") to the window's items; true when an
    // item accepted it.
    bool dispatch(const QString& etype, HoverEvent& event);
    // The pointer event the manager keeps for a pointer (made on first use).
    HoverEvent& pointer_event(int uid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Recent {
        QList<QPointer<QQuickItem>> grabs;
    };
    void deliver_to_one(QQuickItem* item, const QString& etype, HoverEvent& event);
    void redispatch(bool all);
    void on_pointer(const QPointF& scene_pos);

    double m_min_wait_time;
    Clock* m_clock;
    QPointer<QQuickWindow> m_window;
    bool m_started = false;
    std::unique_ptr<ClockTrigger> m_trigger;
    QHash<int, HoverEvent> m_events;
    QHash<int, QList<Recent>> m_recent;
    QHash<int, double> m_event_times;
};

} // namespace brimla
