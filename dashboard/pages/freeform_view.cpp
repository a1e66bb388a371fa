/*
 * Draws the gauge frames of a free-form page, lets a touch move or resize them, and restores and
 * writes their places. A press reaches a frame through childMouseEventFilter or mousePressEvent;
 * either way begin_touch starts the edit, move_touch changes the rectangle and end_editing closes
 * it, however it ends. While a touch edits a frame its item geometry is the truth; otherwise the
 * fractions in m_relative are, and place_from_relative reapplies them when the container changes
 * size. The view's gauge_editing flag is shared by its frames, so one edit at a time can run. The
 * end of an edit emits position_updated, which schedules a save of the page.
 */
#include "dashboard/pages/freeform_view.h"

#include "core/platform/platform.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/pages/page_config.h"
#include "dashboard/pages/page_items.h"
#include "gauge/host/channel_analysis_widget.h"
#include "uix/geometry/geometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGSimpleRectNode>
#include <QScreen>

namespace brimla {

using namespace freeform;

// --------------------------------------------------------------------- DragCorner

DragCorner::DragCorner(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setSize({DEFAULT_SIZE(), DEFAULT_SIZE()});
}

double DragCorner::DEFAULT_SIZE()
{
    // Worked out at the first call and kept, so the application object must exist by then and a
    // later change of screen has no effect. Without a primary screen the screen counts as not
    // small, and the platform alone decides.
    static const double size = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const bool small = screen && is_small_screen(screen->size());
        return drag_corner_size(is_mobile_platform() || small);
    }();
    return size;
}

void DragCorner::set_corner(const QString &corner)
{
    if (m_corner == corner)
        return;
    m_corner = corner;
    // Text that names no corner keeps the previous triangle, though m_corner still takes the text
    // and the signal is sent.
    if (const auto c = corner_from_text(corner))
        m_template = *c;
    update();
    emit corner_changed();
}

void DragCorner::set_background_alpha(double alpha)
{
    if (m_background_alpha == alpha)
        return;
    m_background_alpha = alpha;
    update();
    emit background_alpha_changed();
}

std::array<QPointF, 3> DragCorner::points() const
{
    return drag_corner_points(m_template, QRectF(0, 0, width(), height()));
}

QSGNode *DragCorner::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGGeometryNode *>(old);
    // The node is built on the first paint and reused afterwards; the vertices and the colour are
    // rewritten on each call.
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 3);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // With this flag and OwnsMaterial the node deletes its geometry and material with itself;
        // without them both would leak.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGFlatColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    const auto pts = points();
    QSGGeometry::Point2D *v = node->geometry()->vertexDataAsPoint2D();
    for (int i = 0; i < 3; ++i) {
        // The vertices are computed with y upward while the scene graph draws with y downward, so
        // each one is flipped within the handle's own height: in a 20 high handle the bottom edge,
        // y = 0, is drawn at y = 20.
        const QPointF p = geometry::to_item_point(pts[std::size_t(i)], height());
        v[i].set(float(p.x()), float(p.y()));
    }
    static_cast<QSGFlatColorMaterial *>(node->material())->setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, float(m_background_alpha)));
    // Vertices and colour were written in place, which the scene graph does not notice by itself;
    // without the mark the old triangle would stay on screen.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

// -------------------------------------------------------------------- FreeScatter

FreeScatter::FreeScatter(FreeformView *view_parent, bool locked, QQuickItem *parent)
    : QQuickItem(parent), m_view_parent(view_parent), m_locked(locked)
{
    setFlag(ItemHasContents, true);
    // Lets childMouseEventFilter see presses meant for the gauge and the handles before they do,
    // so a drag can start anywhere on the frame.
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Touches are handled as the mouse events Qt makes from touches that no item accepts, so one
    // set of handlers serves both.
    setAcceptTouchEvents(false);
    setAcceptHoverEvents(true);
    for (const char *text : {"tl", "tr", "bl", "br"}) {
        auto *corner = new DragCorner(this);
        corner->set_corner(QString::fromLatin1(text));
        corner->set_background_alpha(1.0);
        // m_handle_alpha starts at 0, so the handles are invisible at first. They still lie above
        // the gauge, whose z is 0.
        corner->setOpacity(m_handle_alpha);
        corner->setZ(1);
        m_corners.append(corner);
    }
    m_fade_trigger = new ClockTrigger(FADE_DELAY, false, this);
    m_bright_trigger = new ClockTrigger(BRIGHT_DELAY, false, this);
    // This item paints the background itself, so each step of the animation must ask for a
    // repaint. The handle animation below needs no such call, because setOpacity on the corners
    // already causes their redraw.
    m_background_animation = new ClockAnimation([this] { return m_background_alpha; },
                                                [this](double a) {
                                                    m_background_alpha = a;
                                                    update();
                                                    emit background_alpha_changed();
                                                },
                                                this);
    m_handle_animation = new ClockAnimation([this] { return m_handle_alpha; },
                                            [this](double a) {
                                                m_handle_alpha = a;
                                                for (DragCorner *c : m_corners)
                                                    c->setOpacity(a);
                                                emit handle_alpha_changed();
                                            },
                                            this);
    connect(m_fade_trigger, &ClockTrigger::triggered, this,
            [this] { m_handle_animation->start(HANDLE_INACTIVE_ALPHA, ALPHA_DURATION); });
    connect(m_bright_trigger, &ClockTrigger::triggered, this,
            [this] { m_handle_animation->start(HANDLE_ACTIVE_ALPHA, ALPHA_DURATION); });
    // The alpha starts at 0: an unlocked frame fades in to 0.7, a locked one stays clear.
    m_background_animation->start(locked ? LOCKED_ALPHA : UNLOCKED_ALPHA, ALPHA_DURATION);
}

FreeScatter::~FreeScatter()
{
    // A frame destroyed in the middle of an edit must give the flag back, or begin_touch would
    // swallow presses on the remaining frames for good. The view may be gone first, in which case
    // the QPointer is null.
    if (m_pressed && m_view_parent)
        m_view_parent->set_gauge_editing(false);
}

void FreeScatter::add_gauge(QQuickItem *host)
{
    m_host = host;
    if (host) {
        host->setParentItem(this);
        // Besides the visual parent the host gets the frame as its QObject parent, so it is
        // deleted together with the frame.
        host->setParent(this);
        host->setZ(0);
    }
    layout_children();
}

double FreeScatter::min_size() const { return min_frame_size(DragCorner::DEFAULT_SIZE()); }

QSizeF FreeScatter::container_size() const
{
    // Without a container this is the default QSizeF, whose sides are -1;
    // convert_to_scaled_position turns that away with its test for sides of 0 or less.
    return container() ? QSizeF(container()->width(), container()->height()) : QSizeF();
}

QRectF FreeScatter::upward_rect() const
{
    const QRectF item(x(), y(), width(), height());
    // In the result top() is the lower edge and topLeft() the lower-left corner, since y grows
    // upward. In a container 600 high, an item at y = 100 with height 200 has its lower edge at
    // 600 - 100 - 200 = 300.
    return {item.x(), container_size().height() - item.y() - item.height(), item.width(), item.height()};
}

void FreeScatter::set_upward_rect(const QRectF &rect)
{
    // The inverse of upward_rect: a lower edge at 300 with height 200 in a container 600 high
    // gives item y = 100 again.
    setPosition(geometry::to_item_rect(rect, container_size().height()).topLeft());
    setSize(rect.size());
}

QPointF FreeScatter::to_upward(const QPointF &scene_pos) const
{
    const QPointF in_container = container() ? container()->mapFromScene(scene_pos) : scene_pos;
    return geometry::from_item_point(in_container, container_size().height());
}

void FreeScatter::set_relative(const RelativeFrame &relative)
{
    // May be called before the frame has a container: the fractions are kept, and itemChange
    // places the frame once it gets one.
    m_relative = relative;
    m_follow = true;
    place_from_relative();
}

void FreeScatter::place_from_relative()
{
    // m_follow is false while a touch edits the frame, so a container that changes size then does
    // not pull the frame away from the finger.
    if (!m_follow || !container())
        return;
    const QSizeF page = container_size();
    QRectF rect = from_relative(m_relative, page);
    const QSizeF limited = limit_frame_size(rect.size(), page, min_size());
    // The limited size is put around the same centre. On a page 800 wide, a width fraction of 0.05
    // at centre 0.5 gives 40; with a minimum of 50 the frame spans 375 to 425. m_relative keeps
    // the 0.05, so the frame follows its own fraction again on a larger page.
    rect = QRectF(rect.center().x() - limited.width() / 2.0, rect.center().y() - limited.height() / 2.0,
                  limited.width(), limited.height());
    set_upward_rect(rect);
}

void FreeScatter::convert_to_scaled_position()
{
    // A container without area cannot yield fractions, so the last ones stay as they are.
    const QSizeF page = container_size();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    // to_relative clamps the centre, and placing the frame again from the result brings one that
    // sticks out back inside. A 200 wide frame dragged to x = -100 on an 800 wide page has its
    // centre at 0; it is clamped to 0.125, half its width fraction of 0.25, and the frame lands at
    // x = 0.
    m_relative = to_relative(upward_rect(), page);
    m_follow = true;
    place_from_relative();
}

void FreeScatter::layout_children()
{
    // A host that has since been given another parent item is left alone.
    if (m_host && m_host->parentItem() == this) {
        m_host->setPosition({0, 0});
        m_host->setSize(size());
    }
    const double s = DragCorner::DEFAULT_SIZE();
    for (DragCorner *c : m_corners) {
        const auto corner = corner_from_text(c->corner()).value_or(Corner::BottomRight);
        const QRectF square = corner_square(QRectF(0, 0, width(), height()), corner, s);
        // Flipped with the frame's own height, not the container's, because the handles are placed
        // in the frame's coordinates.
        c->setPosition(geometry::to_item_rect(square, height()).topLeft());
        c->setSize({s, s});
    }
}

void FreeScatter::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    layout_children();
    update();
}

void FreeScatter::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The old container's signals are dropped before the new one's are connected, so the frame
    // follows one container at a time.
    if (change == ItemParentHasChanged) {
        if (m_watched_container)
            disconnect(m_watched_container, nullptr, this, nullptr);
        m_watched_container = value.item;
        if (value.item) {
            connect(value.item, &QQuickItem::widthChanged, this, &FreeScatter::place_from_relative);
            connect(value.item, &QQuickItem::heightChanged, this, &FreeScatter::place_from_relative);
            // The size signals tell of later changes alone, so the present size is applied here.
            place_from_relative();
        } else if (m_pressed) {
            // Without a container no release can be relied on; ending the edit frees the view's
            // flag.
            end_editing();
        }
    } else if (change == ItemSceneChange) {
        watch_window(value.window);
    } else if (change == ItemVisibleHasChanged && !value.boolValue && m_pressed) {
        // A hidden frame may not see the release of its touch, so the edit ends here.
        end_editing();
    }
    QQuickItem::itemChange(change, value);
}

void FreeScatter::watch_window(QQuickWindow *window)
{
    if (m_watched_window)
        disconnect(m_watched_window, nullptr, this, nullptr);
    // Leaving a scene passes null, which leaves no window watched.
    m_watched_window = window;
    if (window)
        connect(window, &QWindow::activeChanged, this, [this] {
            if (m_watched_window && !m_watched_window->isActive() && m_pressed)
                end_editing();
        });
}

QSGNode *FreeScatter::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleRectNode *>(old);
    if (!node)
        node = new QSGSimpleRectNode(QRectF(), Qt::transparent);
    // The setters of QSGSimpleRectNode mark the node dirty themselves, so unlike in DragCorner no
    // explicit mark is needed.
    node->setRect(0, 0, width(), height());
    node->setColor(QColor::fromRgbF(0.075f, 0.075f, 0.075f, float(m_background_alpha)));
    return node;
}

void FreeScatter::set_locked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // Locking brings the frame inside the page and back to following it, even if a touch is still
    // editing it. m_pressed stays set until that touch ends, and end_editing then leaves the
    // locked background alone.
    if (locked)
        convert_to_scaled_position();
    // Started on both changes: pointer_at does nothing on a locked frame, so handles that are
    // showing would otherwise stay.
    m_fade_trigger->start();
    if (auto *host = qobject_cast<ChannelAnalysisWidget *>(m_host.data()))
        host->set_locked(locked);
    m_background_animation->start(locked ? LOCKED_ALPHA : UNLOCKED_ALPHA, ALPHA_DURATION);
    emit locked_changed();
}

bool FreeScatter::begin_touch(const QPointF &scene_pos, const QPointerEvent *event)
{
    if (m_view_parent && m_view_parent->gauge_editing())
        return true; // another frame (or this one) is being edited: swallowed
    // The touch of a locked frame belongs to its gauge, and no edit begins.
    if (m_locked)
        return false;
    m_follow = false; // absolute size and place while the touch edits the frame
    m_pressed = true;
    const QPointF touch = to_upward(scene_pos);
    const QRectF rect = upward_rect();
    // The offset keeps the grabbed point under the finger. With the lower-left corner at (100,
    // 300) and a touch at (150, 320) it is (50, 20); a move to (250, 320) then puts the corner at
    // (200, 300).
    m_start = {touch, touch - rect.topLeft(), rect.size()};
    if (m_view_parent)
        m_view_parent->set_gauge_editing(true);
    m_background_animation->start(DRAG_MOVE_ALPHA, ALPHA_DURATION);
    // The corner is chosen once, at the press, and holds for the whole drag; without one the drag
    // moves the frame.
    m_active_corner = hit_corner(rect, touch, DragCorner::DEFAULT_SIZE());
    if (m_active_corner)
        setCursor(Qt::SizeFDiagCursor);
    // The touch may be grabbed by the gauge below: follow the device's grabs, so that a grab
    // taken by anything outside this frame, or cancelled, ends the editing too.
    QObject::disconnect(m_grab_watch);
    if (event && event->pointingDevice())
        m_grab_watch = connect(event->pointingDevice(), &QPointingDevice::grabChanged, this,
                               [this](QObject *grabber, QPointingDevice::GrabTransition transition, const QPointerEvent *,
                                      const QEventPoint &) {
                                   if (transition == QPointingDevice::CancelGrabExclusive) {
                                       end_editing();
                                       return;
                                   }
                                   // Passive grabs and plain releases of a grab do not end the
                                   // edit.
                                   if (transition != QPointingDevice::GrabExclusive)
                                       return;
                                   auto *item = qobject_cast<QQuickItem *>(grabber);
                                   // Grabs by this frame or an item inside it are part of a normal
                                   // drag, including the frame's own grabMouse. A grabber that is
                                   // no QQuickItem, such as a pointer handler, ends the edit.
                                   if (!item || (item != this && !isAncestorOf(item)))
                                       end_editing();
                               });
    return false; // the host sees the touch too
}

bool FreeScatter::move_touch(const QPointF &scene_pos)
{
    const QPointF touch = to_upward(scene_pos);
    const QSizeF page = container_size();
    // Tested before the lock and the edit state. A drag that leaves the page holds the frame at
    // its last place and goes on when the touch returns.
    if (touch.x() < 0 || touch.y() < 0 || touch.x() > page.width() || touch.y() > page.height())
        return m_pressed; // outside the page: swallowed, nothing changes
    if (m_locked || !m_pressed)
        return false;
    // Read anew at each move, so a side that resize_by_corner refuses keeps the last accepted
    // value instead of the one at the press.
    const QRectF rect = upward_rect();
    if (m_active_corner)
        set_upward_rect(resize_by_corner(*m_active_corner, rect, m_start, touch, page, min_size()));
    else
        set_upward_rect(move_frame(rect, m_start, touch));
    // Keeps the handles bright during a drag, when hover events may not arrive.
    if (upward_rect().contains(touch))
        m_bright_trigger->start();
    return true;
}

bool FreeScatter::end_touch()
{
    if (!m_pressed)
        return false;
    end_editing();
    return true;
}

void FreeScatter::end_editing()
{
    // One release can lead here by several ways, such as the release itself and the loss of the
    // grab. The first call clears m_pressed and the others return, so position_updated is sent
    // once for each edit.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_active_corner.reset();
    QObject::disconnect(m_grab_watch);
    if (m_view_parent)
        m_view_parent->set_gauge_editing(false);
    // A frame locked during the touch has already been sent to its locked background by
    // set_locked.
    if (!m_locked) {
        m_background_animation->start(UNLOCKED_ALPHA, ALPHA_DURATION);
        unsetCursor();
    }
    // Done before the signal, so its receivers find the new fractions and a frame lying inside the
    // page.
    convert_to_scaled_position();
    emit position_updated();
}

bool FreeScatter::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // begin_touch returns true when an edit is already running, which keeps the press from the
        // child. A press that starts an edit returns false and still reaches the gauge, so a plain
        // tap works.
        return begin_touch(static_cast<QMouseEvent *>(event)->scenePosition(), static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        // Without an edit the moves go on to the gauge untouched.
        if (m_pressed && move_touch(static_cast<QMouseEvent *>(event)->scenePosition())) {
            if (!keepMouseGrab())
                grabMouse(); // the frame is moving: the gauge lets go
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        end_touch();
        // The child gets the release as well, so a gauge that saw the press is not left pressed.
        return false;
    case QEvent::TouchCancel:
    case QEvent::UngrabMouse:
        end_editing();
        return false;
    default:
        return false;
    }
}

void FreeScatter::mousePressEvent(QMouseEvent *event)
{
    // If the child ignored this press, the filter may already have begun the edit; the m_pressed
    // test keeps begin_touch from running a second time for it.
    if (!m_pressed && begin_touch(event->scenePosition(), event)) {
        event->accept(); // swallowed while another frame is edited
        return;
    }
    // Accepting makes the frame the grabber, so the moves and the release come to it. On a locked
    // frame the press is ignored and can go on to items below.
    if (m_pressed)
        event->accept();
    else
        event->ignore();
}

void FreeScatter::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        move_touch(event->scenePosition());
    event->accept();
}

void FreeScatter::mouseReleaseEvent(QMouseEvent *event)
{
    end_touch();
    event->accept();
}

void FreeScatter::mouseUngrabEvent()
{
    // The grab was taken away (a popup, a gesture): the release will not come.
    end_editing();
}

void FreeScatter::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel)
        end_editing();
    event->ignore();
}

void FreeScatter::touchUngrabEvent() { end_editing(); }

void FreeScatter::pointer_at(const QPointF &item_pos)
{
    // A locked frame shows no handles, whatever the pointer does.
    if (m_locked || !window())
        return;
    // Inside, the handles brighten after the short delay of 0.1; outside, they fade after 2.0,
    // which leaves time to come back to them.
    if (contains(item_pos))
        m_bright_trigger->start();
    else
        m_fade_trigger->start();
}

void FreeScatter::hoverEnterEvent(QHoverEvent *event)
{
    pointer_at(event->position());
    event->ignore();
}

void FreeScatter::hoverMoveEvent(QHoverEvent *event)
{
    pointer_at(event->position());
    event->ignore();
}

void FreeScatter::hoverLeaveEvent(QHoverEvent *event)
{
    if (!m_locked)
        m_fade_trigger->start();
    event->ignore();
}

// ------------------------------------------------------------------- FreeformView

FreeformView::FreeformView(QQuickItem *parent) : BaseConfigurableAnalysisPage(parent)
{
    set_dash_type(page_config::FREEFORM);
    connect(this, &AnalysisPage::locked_changed, this, &FreeformView::_update_locked);
}

void FreeformView::set_gauge_editing(bool editing)
{
    if (m_gauge_editing == editing)
        return;
    m_gauge_editing = editing;
    emit gauge_editing_changed();
}

void FreeformView::set_gauge_container(QQuickItem *container)
{
    if (m_gauge_container == container)
        return;
    m_gauge_container = container;
    emit gauge_container_changed();
}

QList<FreeScatter *> FreeformView::frames() const
{
    // Read from the container's children on each call, so there is no second list to keep in step
    // with deleted frames. The children come in stacking order among equal z, and the result is
    // empty while no container is set.
    QList<FreeScatter *> out;
    if (m_gauge_container)
        for (QQuickItem *child : m_gauge_container->childItems())
            if (auto *frame = qobject_cast<FreeScatter *>(child))
                out.append(frame);
    return out;
}

void FreeformView::init_view()
{
    set_is_loading(true);
    std::optional<ConfigMap> config = take_page_config();
    if (config) {
        if (config->contains(page_config::DASH_ASPECT_RATIO) && !is_json_null(config->value(page_config::DASH_ASPECT_RATIO)))
            set_dash_aspect_ratio(config->value(page_config::DASH_ASPECT_RATIO).toString());
        // Set before the gauges are restored, because restore_gauge_widgets builds the frames with
        // the page's present lock state.
        set_locked(config->value(page_config::LOCKED, false).toBool());
        // The call below dereferences the list, so a configuration without one gets an empty list
        // first.
        if (!config->list(page_config::GAUGES))
            config->set_value(page_config::GAUGES, QVariant::fromValue(ConfigList()));
        restore_gauge_widgets(*config->list(page_config::GAUGES));
    }
    set_is_loading(false);
    // Scheduled even when there was no configuration: save_config also refreshes m_empty_gauges,
    // which starts as false, so a new page needs it to learn that it is empty.
    schedule_save_config();
}

void FreeformView::restore_gauge_widgets(const ConfigList &entries)
{
    // frames() returns its own list, so gauges can be removed while it is walked.
    for (FreeScatter *frame : frames())
        if (auto *host = qobject_cast<ChannelAnalysisWidget *>(frame->get_gauge()))
            remove_analysis_widget(host, false);
    for (const QVariant &value : entries.items()) {
        auto entry = as_config_map(value);
        // An entry that is not a map is skipped and the others are still restored.
        if (!entry)
            continue;
        ChannelAnalysisWidget *host = create_analysis_widget();
        host->update_gauge(entry->child(page_config::CONFIG));
        // A value that is no number reads as 0; a size of 0 is later raised to the minimum by
        // place_from_relative.
        const double sx = entry->value(page_config::SIZE_HINT_X).toDouble();
        const double sy = entry->value(page_config::SIZE_HINT_Y).toDouble();
        const double cx = clamp_center(entry->value(page_config::CENTER_X).toDouble(), sx);
        const double cy = clamp_center(entry->value(page_config::CENTER_Y).toDouble(), sy);
        // Frames are added in the order of the list, each above the ones before it, which matches
        // the order get_page_config writes and so restores the stacking.
        _add_freescatter_widget(locked(), host, {sx, sy}, {cx, cy});
    }
}

FreeScatter *FreeformView::_add_freescatter_widget(bool locked, ChannelAnalysisWidget *host,
                                                   const QSizeF &relative_size, const QPointF &relative_center)
{
    // Told here directly, because the frame is built with the same lock state and its set_locked
    // would return early without passing it to the host.
    host->set_locked(locked);
    auto *frame = new FreeScatter(this, locked);
    frame->add_gauge(host);
    // Given before the parent item: once the frame enters the container, itemChange places it from
    // these fractions rather than from the defaults.
    frame->set_relative({relative_center.x(), relative_center.y(), relative_size.width(), relative_size.height()});
    connect(frame, &FreeScatter::position_updated, this, &FreeformView::schedule_save_config);
    QQuickItem *container = m_gauge_container ? m_gauge_container.data() : static_cast<QQuickItem *>(this);
    frame->setParentItem(container); // on top of all others
    // The container owns the frame, and the frame owns the host, so deleting the container removes
    // both.
    frame->setParent(container);
    return frame;
}

void FreeformView::add_new_gauge()
{
    if (refuse_when_locked())
        return;
    ChannelAnalysisWidget *host = create_analysis_widget();
    // Half the page in each direction, centred: on an 800 by 600 page a frame of 400 by 300 at
    // (200, 150).
    _add_freescatter_widget(locked(), host, {0.5, 0.5}, {0.5, 0.5});
    // The dialog opens from the clock and not inside this call. The gauge may be deleted before
    // then, which the QPointer catches.
    Clock::default_clock()->schedule(0, host, [h = QPointer<ChannelAnalysisWidget>(host)] {
        if (h)
            h->show_customize_dialog();
    });
}

void FreeformView::press_note()
{
    if (m_empty_gauges)
        add_new_gauge();
}

ConfigMap FreeformView::get_page_config()
{
    ConfigList entries;
    for (FreeScatter *frame : frames()) { // bottom of the stacking order first
        auto *host = qobject_cast<ChannelAnalysisWidget *>(frame->get_gauge());
        if (!host)
            continue;
        // Has an effect on screen: a frame that sticks out is moved inside and follows the
        // container again. If the container has no area, the fractions last kept are written
        // unchanged.
        frame->convert_to_scaled_position();
        const RelativeFrame r = frame->relative();
        ConfigMap entry;
        entry.set_value(page_config::CENTER_X, r.center_x);
        entry.set_value(page_config::CENTER_Y, r.center_y);
        entry.set_value(page_config::SIZE_HINT_X, r.size_hint_x);
        entry.set_value(page_config::SIZE_HINT_Y, r.size_hint_y);
        entry.set_value(page_config::CONFIG, QVariant::fromValue(host->gauge_config()));
        entries.append(QVariant::fromValue(entry));
    }
    ConfigMap map = page_config_header();
    map.set_value(page_config::GAUGES, QVariant::fromValue(entries));
    return map;
}

void FreeformView::save_config()
{
    store_page_config(get_page_config());
    // Each save is also the moment when the page checks whether it still has frames.
    _update_gauge_container_state();
}

void FreeformView::_update_locked()
{
    // set_locked returns early on frames already in this state, so newly added ones are not
    // animated again.
    for (FreeScatter *frame : frames())
        frame->set_locked(locked());
    schedule_save_config();
}

void FreeformView::_update_gauge_container_state()
{
    const bool empty = frames().isEmpty();
    // The signal goes out on a real change alone, from empty to filled or back.
    if (m_empty_gauges == empty)
        return;
    m_empty_gauges = empty;
    emit empty_gauges_changed();
}

} // namespace brimla
