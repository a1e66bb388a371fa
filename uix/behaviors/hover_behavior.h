#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// One pointer's hover motion event, reused for the pointer's whole life. Positions are in window
// (scene) coordinates; each widget maps them into its own.
struct HoverEvent {
    enum class DispatchMode { Default, DontDispatch };

    int uid = 0;
    QPointF pos;
    bool has_pos = true;
    QList<QPointer<QQuickItem>> grab_list;
    QQuickItem* grab_current = nullptr;
    bool grab_state = false;
    double time_end = -1;
    DispatchMode dispatch_mode = DispatchMode::Default;

    void grab(QQuickItem* item);
    void ungrab(QQuickItem* item);
    bool is_grabbed_by(const QQuickItem* item) const;
};

// Motion delivery through the item tree: the default handling offers the event to the item's
// children, topmost first, stopping at the first that accepts.
namespace hover_delivery {
bool deliver(QQuickItem* item, const QString& etype, HoverEvent& event);
bool offer_children(QQuickItem* item, const QString& etype, HoverEvent& event);
bool contains_scene_point(const QQuickItem* item, const QPointF& scene_pos);
} // namespace hover_delivery

// Makes an item a receiver of hover events from the HoverManager (QML:
// `HoverBehavior.onHover_enter: ...`, `HoverBehavior.hover_mode: "all"`). The item keeps
// `hover_ids` (pointer uid -> last position, in item coordinates) and `hovered`.
class HoverBehavior : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HoverBehavior is an attached behaviour")
    QML_ATTACHED(brimla::HoverBehavior)
    Q_PROPERTY(QVariantMap hover_ids READ hover_ids NOTIFY hover_ids_changed)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hovered_changed)
    Q_PROPERTY(QString hover_mode READ hover_mode WRITE set_hover_mode NOTIFY hover_mode_changed)

public:
    explicit HoverBehavior(QObject* owner);
    static HoverBehavior* qmlAttachedProperties(QObject* owner);
    // The behaviour of an item, made on first use when create is true.
    static HoverBehavior* of(QQuickItem* item, bool create = false);

    QVariantMap hover_ids() const;
    bool hovered() const { return !m_hover_ids.isEmpty(); }
    QString hover_mode() const { return m_hover_mode; }
    void set_hover_mode(const QString& mode);
    QQuickItem* item() const { return m_item; }

    // The item's motion handler and its hover handling (see the modes of hover_mode).
    bool on_motion(const QString& etype, HoverEvent& event);
    bool on_hover_event(const QString& etype, HoverEvent& event);

signals:
    void hover_ids_changed();
    void hovered_changed();
    void hover_mode_changed();
    // Positions in the item's coordinates.
    void hover_enter(QPointF pos);
    void hover_update(QPointF pos);
    void hover_leave(QPointF pos);

private:
    QQuickItem* m_item;
    QHash<int, QPointF> m_hover_ids;
    QString m_hover_mode = QStringLiteral("default");
};

// For scrolling and clipping views: hover events outside the item are not passed on
// (QML: `MotionCollideBehavior.enabled: true`).
class MotionCollideBehavior : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("MotionCollideBehavior is an attached behaviour")
    QML_ATTACHED(brimla::MotionCollideBehavior)
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY enabled_changed)

public:
    explicit MotionCollideBehavior(QObject* owner) : QObject(owner) {}
    static MotionCollideBehavior* qmlAttachedProperties(QObject* owner) { return new MotionCollideBehavior(owner); }

    bool enabled() const { return m_enabled; }
    void set_enabled(bool on);
    // Whether the event may go on into the item.
    bool passes(const QQuickItem* item, const HoverEvent& event) const;

signals:
    void enabled_changed();

private:
    bool m_enabled = true;
};

} // namespace brimla
