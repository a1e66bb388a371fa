#pragma once

#include "dashboard/pages/analysis_page.h"
#include "dashboard/pages/freeform_geometry.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

class ClockAnimation;
class ClockTrigger;
class FreeformView;

// One corner handle of a free-form frame: a grey right triangle filling half of its square,
// the right angle in its corner.
class DragCorner : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString corner READ corner WRITE set_corner NOTIFY corner_changed)
    Q_PROPERTY(double background_alpha READ background_alpha WRITE set_background_alpha NOTIFY background_alpha_changed)

public:
    explicit DragCorner(QQuickItem *parent = nullptr);
    // 30 dp on mobile platforms or small screens, else 20 dp; decided once.
    static double DEFAULT_SIZE();

    QString corner() const { return m_corner; }
    void set_corner(const QString &corner);
    double background_alpha() const { return m_background_alpha; }
    void set_background_alpha(double alpha);
    // The triangle's vertices in the drawing convention (y upward) inside the handle's square.
    std::array<QPointF, 3> points() const;

signals:
    void corner_changed();
    void background_alpha_changed();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QString m_corner;
    freeform::Corner m_template = freeform::Corner::BottomRight;
    double m_background_alpha = 0;
};

// One frame of the free-form layout, holding one gauge host. On an unlocked page it is moved by
// a drag and resized by its corner handles; while locked its touches go to its gauge. Its place
// is kept as fractions of the frame container (relative size and centre) except while a touch
// edits it, and brought back to fractions after every release, at every lock and whenever the
// page configuration is written.
//
// Editing ends on the release of the touch that started it, and also when that touch is
// cancelled, when the grab is taken away and when the window loses focus, so a lost release
// never leaves the page swallowing every touch.
class FreeScatter : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("frames are made by FreeformView")
    Q_PROPERTY(bool locked READ locked WRITE set_locked NOTIFY locked_changed)
    Q_PROPERTY(double background_alpha READ background_alpha NOTIFY background_alpha_changed)
    Q_PROPERTY(double handle_alpha READ handle_alpha NOTIFY handle_alpha_changed)

public:
    static constexpr double ALPHA_DURATION = 0.5;
    static constexpr double UNLOCKED_ALPHA = 0.7;
    static constexpr double LOCKED_ALPHA = 0.0;
    static constexpr double DRAG_MOVE_ALPHA = 1.0;
    static constexpr double HANDLE_ACTIVE_ALPHA = 1.0;
    static constexpr double HANDLE_INACTIVE_ALPHA = 0.0;
    static constexpr double FADE_DELAY = 2.0;
    static constexpr double BRIGHT_DELAY = 0.1;

    FreeScatter(FreeformView *view_parent, bool locked, QQuickItem *parent = nullptr);
    ~FreeScatter() override;

    void add_gauge(QQuickItem *host);
    QQuickItem *get_gauge() const { return m_host; }
    // The frame's place as fractions of the container (clamped inside), and back to following it.
    void convert_to_scaled_position();
    void set_relative(const freeform::RelativeFrame &relative);
    freeform::RelativeFrame relative() const { return m_relative; }
    bool follows_container() const { return m_follow; }
    double min_size() const;
    // The frame's rectangle in the container, drawing convention (y upward).
    QRectF upward_rect() const;
    QList<DragCorner *> corners() const { return m_corners; }
    bool is_editing() const { return m_pressed; }

    bool locked() const { return m_locked; }
    void set_locked(bool locked);
    double background_alpha() const { return m_background_alpha; }
    double handle_alpha() const { return m_handle_alpha; }

signals:
    // After every move or resize ends.
    void position_updated();
    void locked_changed();
    void background_alpha_changed();
    void handle_alpha_changed();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QQuickItem *container() const { return parentItem(); }
    QSizeF container_size() const;
    QPointF to_upward(const QPointF &scene_pos) const;
    void set_upward_rect(const QRectF &rect);
    void place_from_relative();
    // true: swallow the event.
    bool begin_touch(const QPointF &scene_pos, const QPointerEvent *event);
    bool move_touch(const QPointF &scene_pos);
    bool end_touch();
    void end_editing();
    void pointer_at(const QPointF &item_pos);
    void layout_children();
    void watch_window(QQuickWindow *window);

    QPointer<FreeformView> m_view_parent;
    QPointer<QQuickItem> m_host;
    QPointer<QQuickItem> m_watched_container;
    QPointer<QQuickWindow> m_watched_window;
    QMetaObject::Connection m_grab_watch; // the device's grab changes while a touch edits
    QList<DragCorner *> m_corners;
    bool m_locked = true;
    double m_background_alpha = 0;
    double m_handle_alpha = 0;
    freeform::RelativeFrame m_relative;
    bool m_follow = true;
    bool m_pressed = false;
    freeform::DragStart m_start;
    std::optional<freeform::Corner> m_active_corner;
    ClockTrigger *m_fade_trigger = nullptr;
    ClockTrigger *m_bright_trigger = nullptr;
    ClockAnimation *m_background_animation = nullptr;
    ClockAnimation *m_handle_animation = nullptr;
};

// The free-form layout ("freeform", "Freeform Layout"): gauges in frames placed anywhere on the
// page, dragged, resized and stacked. Its look is FreeformView.qml (the add-gauge note and the
// frame container); the frames are made here.
class FreeformView : public BaseConfigurableAnalysisPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FreeformViewBase)
    Q_PROPERTY(bool empty_gauges READ empty_gauges NOTIFY empty_gauges_changed)
    Q_PROPERTY(bool gauge_editing READ gauge_editing NOTIFY gauge_editing_changed)
    Q_PROPERTY(QQuickItem *gauge_container READ gauge_container WRITE set_gauge_container NOTIFY gauge_container_changed)

public:
    explicit FreeformView(QQuickItem *parent = nullptr);

    void init_view() override;
    void restore_gauge_widgets(const ConfigList &entries);
    ConfigMap get_page_config() override;
    void save_config() override;
    Q_INVOKABLE void add_new_gauge();
    // The note's glyph: a new gauge while the page is empty.
    Q_INVOKABLE void press_note();

    // Frames from the bottom of the stacking order to its top.
    QList<FreeScatter *> frames() const;
    FreeScatter *_add_freescatter_widget(bool locked, ChannelAnalysisWidget *host, const QSizeF &relative_size,
                                         const QPointF &relative_center);
    void _update_locked();
    void _update_gauge_container_state();

    bool empty_gauges() const { return m_empty_gauges; }
    bool gauge_editing() const { return m_gauge_editing; }
    void set_gauge_editing(bool editing);
    QQuickItem *gauge_container() const { return m_gauge_container; }
    void set_gauge_container(QQuickItem *container);

signals:
    void empty_gauges_changed();
    void gauge_editing_changed();
    void gauge_container_changed();

protected:
    QQuickItem *frame_container() const override { return m_gauge_container; }

private:
    bool m_empty_gauges = false;
    bool m_gauge_editing = false;
    QPointer<QQuickItem> m_gauge_container;
};

} // namespace brimla
