/*
 * Builds the rows of a grouped gauge page, places them, and converts them to and from the saved
 * page configuration. A row is a splitter that owns a panel, and the panel's box holds the gauge
 * cells. Button presses travel up as signals from the button strip through the panel to the page,
 * which changes its row list, lays everything out again and schedules a save. Layout runs at once
 * through direct calls to updatePolish. Stored rows must be filled and sized before the lock state
 * is first applied, because later lock changes alter row heights.
 */
#include "dashboard/pages/flow_gauge_view.h"

#include "core/platform/platform.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/pages/page_config.h"
#include "dashboard/pages/page_dialogs.h"
#include "gauge/host/channel_analysis_widget.h"
#include "uix/geometry/geometry.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QSGSimpleRectNode>

#include <cmath>

namespace brimla {

// ------------------------------------------------------------------ GaugeBoxLayout

GaugeBoxLayout::GaugeBoxLayout(QQuickItem *parent) : QQuickItem(parent) {}

void GaugeBoxLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        // Called directly instead of through polish(), so the cells already have their new places
        // when count_changed reaches its listeners.
        updatePolish();
        emit count_changed();
    }
}

void GaugeBoxLayout::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    updatePolish();
}

void GaugeBoxLayout::updatePolish()
{
    const QList<QQuickItem *> cells = childItems();
    if (cells.isEmpty())
        return;
    // The gaps are taken off first and the rest is shared equally. Three cells in a width of 310
    // get (310 - 10) / 3 = 100 each, at x = 0, 105 and 210. A box too narrow for its gaps gives a
    // negative share, which setSize below turns into zero.
    const double w = (width() - SPACING * double(cells.size() - 1)) / double(cells.size());
    double x = 0;
    for (QQuickItem *cell : cells) {
        cell->setPosition({x, 0});
        cell->setSize({std::max(0.0, w), height()});
        x += w + SPACING;
    }
}

// --------------------------------------------------------------- GaugePanelButtons

GaugePanelButtons::GaugePanelButtons(QQuickItem *parent) : QQuickItem(parent)
{
    setWidth(POPUP_WIDTH);
    m_hide_timer = new ClockTrigger(AUTOHIDE_DELAY, false, this);
    connect(m_hide_timer, &ClockTrigger::triggered, this, &GaugePanelButtons::hide);
    // The animation drives a plain progress value from 0 to 1, and the setter turns it into a
    // position through the easing curve. Both curves leave the 0 to 1 range, so slide_x goes a
    // little above 0 near the end of a show and near the start of a hide.
    m_slide = new ClockAnimation([this] { return m_progress; },
                                 [this](double p) {
                                     m_progress = p;
                                     QEasingCurve curve(m_slide_out_back ? QEasingCurve::OutBack : QEasingCurve::InBack);
                                     m_slide_x = m_slide_from + (m_slide_to - m_slide_from) * curve.valueForProgress(p);
                                     emit slide_x_changed();
                                 },
                                 this);
    // Shown at first; the hide timer starts with the first show.
    Clock::default_clock()->schedule(AUTOSHOW_DELAY, this, [this] { show(); });
}

void GaugePanelButtons::slide_to(double target, bool out_back)
{
    m_slide->stop();
    // Starting from the present position lets a slide that is reversed halfway turn round without
    // a jump. The old animation must be stopped before these values change, since its setter reads
    // them.
    m_slide_from = m_slide_x;
    m_slide_to = target;
    m_slide_out_back = out_back;
    m_progress = 0;
    m_slide->start(1.0, ANIMATION_DURATION);
}

void GaugePanelButtons::show()
{
    // The curve can pass through 0 in mid-slide, so the position alone does not prove that the
    // strip is at rest. When it is, just the hide timer is started.
    if (m_slide_x != 0 || m_slide->is_running())
        slide_to(0, true);
    m_hide_timer->start();
}

void GaugePanelButtons::hide()
{
    // hide() is also called directly, for instance by GaugePanel::set_locked, so a timer still
    // pending is cancelled to keep it from firing a second hide.
    m_hide_timer->cancel();
    if (m_slide_x != -POPUP_WIDTH || m_slide->is_running())
        slide_to(-POPUP_WIDTH, false);
}

void GaugePanelButtons::set_delete_disabled(bool disabled)
{
    if (m_delete_disabled == disabled)
        return;
    m_delete_disabled = disabled;
    emit delete_disabled_changed();
}

// --------------------------------------------------------------------- GaugePanel

GaugePanel::GaugePanel(QQuickItem *parent) : QQuickItem(parent)
{
    // Presses on gauges and other children go to those children, so the panel needs the filter to
    // notice them and bring up its buttons.
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void GaugePanel::add_gauge_widget(QQuickItem *cell)
{
    if (!m_gauges || !cell)
        return;
    // The parent item makes the cell visible and places it in the row, while the QObject parent
    // makes the box its owner. The two are separate in Qt, and both are needed.
    cell->setParentItem(m_gauges);
    cell->setParent(m_gauges);
    emit user_note_color_changed();
}

QList<QQuickItem *> GaugePanel::gauge_widget_children() const
{
    QList<QQuickItem *> cells = m_gauges ? m_gauges->cells() : QList<QQuickItem *>();
    // This reverses the returned list, and the order of the cells in the box stays as it was.
    std::reverse(cells.begin(), cells.end());
    return cells;
}

void GaugePanel::gauge_removed() { emit user_note_color_changed(); }

void GaugePanel::press_note()
{
    if (!m_gauges || m_gauges->count() == 0)
        emit add_gauge();
}

QColor GaugePanel::user_note_color() const
{
    // The note is hidden by making it fully transparent. The colour is computed from the gauge
    // count on every read, so whatever changes the count or the base colour has to emit
    // user_note_color_changed, or QML bindings keep the old value.
    return (!m_gauges || m_gauges->count() == 0) ? m_note_color : QColor(0, 0, 0, 0);
}

void GaugePanel::set_note_color(const QColor &color)
{
    if (m_note_color == color)
        return;
    m_note_color = color;
    emit user_note_color_changed();
}

void GaugePanel::set_delete_disabled(bool disabled)
{
    if (m_delete_disabled == disabled)
        return;
    m_delete_disabled = disabled;
    if (m_buttons)
        m_buttons->set_delete_disabled(disabled);
    emit delete_disabled_changed();
}

void GaugePanel::set_locked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // The strip is hidden on locking and on unlocking alike. While the panel is locked,
    // pressed_inside() does not bring it back.
    if (m_buttons)
        m_buttons->hide();
    if (m_gauges)
        for (QQuickItem *cell : m_gauges->cells())
            if (auto *fill = qobject_cast<FillItem *>(cell))
                if (auto *host = qobject_cast<ChannelAnalysisWidget *>(fill->content()))
                    host->set_locked(locked);
    emit locked_changed();
}

void GaugePanel::set_panel_id(const QString &id)
{
    if (m_panel_id == id)
        return;
    m_panel_id = id;
    emit panel_id_changed();
}

void GaugePanel::set_gauges(GaugeBoxLayout *box)
{
    if (m_gauges == box)
        return;
    // Without this, a replaced box that is still alive would go on reporting its count changes to
    // this panel.
    if (m_gauges)
        disconnect(m_gauges, nullptr, this, nullptr);
    m_gauges = box;
    // Despite the slot's name, this runs for added cells as well as removed ones, since both
    // change whether the note shows.
    if (box)
        connect(box, &GaugeBoxLayout::count_changed, this, &GaugePanel::gauge_removed);
    emit gauges_changed();
    emit user_note_color_changed();
}

void GaugePanel::set_buttons(GaugePanelButtons *buttons)
{
    if (m_buttons == buttons)
        return;
    if (m_buttons)
        disconnect(m_buttons, nullptr, this, nullptr);
    m_buttons = buttons;
    if (buttons) {
        // The delete flag may have been set before the QML face handed over its buttons, so the
        // current value is passed on here.
        buttons->set_delete_disabled(m_delete_disabled);
        connect(buttons, &GaugePanelButtons::add_gauge, this, &GaugePanel::add_gauge);
        connect(buttons, &GaugePanelButtons::insert_panel, this, &GaugePanel::insert_panel);
        connect(buttons, &GaugePanelButtons::delete_panel, this, &GaugePanel::delete_panel);
    }
    emit buttons_changed();
}

void GaugePanel::pressed_inside()
{
    if (!m_locked && m_buttons)
        m_buttons->show();
}

bool GaugePanel::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        pressed_inside();
    // Returning false lets the press go on to the child, so gauges still react to it.
    return false;
}

void GaugePanel::mousePressEvent(QMouseEvent *event)
{
    pressed_inside();
    // Ignoring the press passes it on to the items beneath, first of all the splitter that holds
    // this panel.
    event->ignore();
}

// ------------------------------------------------------------------ GaugeSplitter

GaugeSplitter::GaugeSplitter(GaugePanel *panel, QQuickItem *parent) : QQuickItem(parent), m_panel(panel)
{
    // Without this flag the scene graph would not call updatePaintNode and the grip line would not
    // be drawn.
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setHeight(DEFAULT_HEIGHT);
    if (panel) {
        // The row becomes both the visual parent and the owner of the panel, so deleting the row
        // deletes the panel too.
        panel->setParentItem(this);
        panel->setParent(this);
    }
    layout_panel();
}

double GaugeSplitter::strip_extra() { return is_mobile_platform() ? 20.0 : 10.0; }

double GaugeSplitter::strip_size() const
{
    // An unset lock state counts as unlocked, which gives a strip of 18 on desktop and 28 on
    // mobile, against 8 when locked.
    return m_resizing_locked.value_or(false) ? STRIP_SIZE : STRIP_SIZE + strip_extra();
}

void GaugeSplitter::set_resizing_locked(bool locked)
{
    if (m_resizing_locked == locked)
        return;
    const bool first = !m_resizing_locked.has_value();
    m_resizing_locked = locked;
    // The row changes by as much as the strip does, so the panel keeps its height. On desktop an
    // unlocked row of 200 has a panel of 200 - 18 - 2 = 180, and locking makes it 190 - 8 - 2 =
    // 180. The first call leaves the height alone, because a stored height already belongs to the
    // lock state being applied.
    if (!first)
        setHeight(height() + (locked ? -strip_extra() : strip_extra()));
    if (locked && m_dragging) {
        // The flag is cleared before the grab is given up, so mouseUngrabEvent returns early and a
        // drag ended by locking does not emit release.
        m_dragging = false;
        ungrabMouse();
    }
    layout_panel();
    update();
    emit resizing_locked_changed();
}

QVariant GaugeSplitter::resizing_locked_variant() const
{
    // QML sees null until a lock state has been set, and the setter below ignores null instead of
    // treating it as false.
    return m_resizing_locked ? QVariant(*m_resizing_locked) : QVariant::fromValue(nullptr);
}

void GaugeSplitter::set_resizing_locked_variant(const QVariant &locked)
{
    if (!is_json_null(locked))
        set_resizing_locked(locked.toBool());
}

QRectF GaugeSplitter::strip_rect() const
{
    const double s = strip_size();
    return {0, height() - s, width(), s};
}

void GaugeSplitter::layout_panel()
{
    if (!m_panel)
        return;
    m_panel->setPosition({0, PADDING});
    // The panel gets what is left after the strip and the padding on both sides. A row at the
    // minimum of 120 with a desktop strip of 18 leaves 100.
    m_panel->setSize({width(), std::max(0.0, height() - strip_size() - 2 * PADDING)});
}

void GaugeSplitter::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    layout_panel();
    update();
}

void GaugeSplitter::mousePressEvent(QMouseEvent *event)
{
    if (m_resizing_locked.value_or(false) || !strip_rect().contains(event->position())) {
        // An ignored press goes on to the item behind, so scrolling still works when it starts
        // outside the strip or on a locked row.
        event->ignore();
        return;
    }
    m_dragging = true;
    setKeepMouseGrab(true); // the scroll view must not take the strip's drag
    m_drag_start_y = event->scenePosition().y();
    m_drag_start_height = height();
    event->accept();
}

void GaugeSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The height comes from the total travel since the press, not from step to step. A drag begun
    // at y = 400 on a row of 200 gives 250 at y = 450. After going past a limit, the edge meets
    // the pointer again at the same place.
    const double h = m_drag_start_height + (event->scenePosition().y() - m_drag_start_y);
    setHeight(std::clamp(h, MIN_HEIGHT, page_config::MAX_SPLITTER_HEIGHT));
}

void GaugeSplitter::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    // Qt can report the loss of the grab after a normal release. Whichever handler comes first
    // clears the flag, so release is emitted once per drag.
    m_dragging = false;
    setKeepMouseGrab(false);
    emit release();
}

// Ends the drag when another item or the window takes the mouse away and no release event arrives.
// The height reached so far is kept and reported as usual.
void GaugeSplitter::mouseUngrabEvent()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    setKeepMouseGrab(false);
    emit release();
}

QSGNode *GaugeSplitter::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The cast holds because this method creates no other node type. The node is reused between
    // frames, so just its rectangle is updated.
    auto *node = static_cast<QSGSimpleRectNode *>(old);
    if (!node)
        node = new QSGSimpleRectNode(QRectF(), QColor(0x55, 0x55, 0x55));
    const QRectF strip = strip_rect();
    // A thin grip line in the middle of the strip.
    node->setRect(QRectF(strip.x(), strip.y() + strip.height() / 2.0 - 1, strip.width(), 2));
    return node;
}

// ------------------------------------------------------------------ FlowGaugeView

FlowGaugeView::FlowGaugeView(QQuickItem *parent) : BaseConfigurableAnalysisPage(parent)
{
    set_dash_type(page_config::FLOWGAUGE);
    connect(this, &AnalysisPage::locked_changed, this, &FlowGaugeView::_update_locked);
    connect(this, &QQuickItem::widthChanged, this, &FlowGaugeView::relayout);
    connect(this, &QQuickItem::heightChanged, this, &FlowGaugeView::relayout);
}

FlowGaugeView::~FlowGaugeView()
{
    // An open question about a row has no meaning once the page is gone, so it is closed with the
    // page.
    if (m_row_confirmation)
        dismiss_dialog(m_row_confirmation);
}

void FlowGaugeView::set_view_container(QQuickItem *item)
{
    if (m_view_container == item)
        return;
    m_view_container = item;
    if (item) {
        connect(item, &QQuickItem::widthChanged, this, &FlowGaugeView::relayout);
        // Rows made before the container was known have the page itself as their parent item and
        // must be moved over.
        for (GaugeSplitter *row : rows())
            row->setParentItem(item);
    }
    relayout();
    emit view_container_changed();
}

void FlowGaugeView::set_scroll_view(QQuickItem *item)
{
    if (m_scroll_view == item)
        return;
    m_scroll_view = item;
    if (item)
        connect(item, &QQuickItem::heightChanged, this, &FlowGaugeView::relayout);
    relayout();
    emit scroll_view_changed();
}

void FlowGaugeView::set_add_box(QQuickItem *item)
{
    if (m_add_box == item)
        return;
    m_add_box = item;
    if (item)
        connect(item, &QQuickItem::heightChanged, this, &FlowGaugeView::relayout);
    relayout();
    emit add_box_changed();
}

QList<GaugeSplitter *> FlowGaugeView::rows() const
{
    QList<GaugeSplitter *> out;
    for (const auto &row : m_rows)
        if (row)
            out.append(row.data());
    return out;
}

QList<GaugePanel *> FlowGaugeView::gauge_panels() const
{
    QList<GaugePanel *> out;
    for (const auto &panel : m_gauge_panels)
        if (panel)
            out.append(panel.data());
    return out;
}

GaugeSplitter *FlowGaugeView::row_of(GaugePanel *panel) const
{
    // A panel whose row has been taken out of the list gives null, which callers use to tell that
    // it is no longer on the page.
    for (GaugeSplitter *row : rows())
        if (row->panel() == panel)
            return row;
    return nullptr;
}

void FlowGaugeView::updatePolish()
{
    const QList<GaugeSplitter *> list = rows();
    double rows_height = 0;
    for (GaugeSplitter *row : list)
        rows_height += row->height();
    const double add_height = m_add_box ? m_add_box->height() : 0;
    // Two rows of 200 and an add box of 40 need 20 + 400 + 15 + 40 + 50 = 525. In a view 500 high
    // that overflows, so the rows move in by 20 on the left; in a view 600 high they start at 0.
    const double inner = MARGIN_TOP + rows_height + ADD_BOX_MARGIN + add_height + MARGIN_BOTTOM;
    const double view_height = m_scroll_view ? m_scroll_view->height() : height();
    const double left = inner > view_height ? MARGIN_LEFT : 0;
    const double container_width = m_view_container ? m_view_container->width() : width();
    double y = MARGIN_TOP;
    for (GaugeSplitter *row : list) {
        row->setPosition({left, y});
        row->setWidth(std::max(0.0, container_width - left));
        y += row->height();
    }
    if (m_add_box)
        m_add_box->setPosition({left + (container_width - left - m_add_box->width()) / 2.0, y + ADD_BOX_MARGIN});
    // Both properties share one signal, so both are compared. Emitting on real change alone also
    // keeps QML bindings on the content height from running for nothing.
    if (m_content_height != inner || m_left_margin != left) {
        m_content_height = inner;
        m_left_margin = left;
        emit content_height_changed();
    }
}

void FlowGaugeView::init_view()
{
    set_is_loading(true);
    const std::optional<ConfigMap> config = take_page_config();
    if (config && config->contains(page_config::DASH_ASPECT_RATIO) && !is_json_null(config->value(page_config::DASH_ASPECT_RATIO)))
        set_dash_aspect_ratio(config->value(page_config::DASH_ASPECT_RATIO).toString());
    const std::optional<ConfigList> gauge_rows = config ? config->list(page_config::GAUGES) : std::nullopt;
    if (gauge_rows && !gauge_rows->isEmpty()) {
        for (const QVariant &row_value : gauge_rows->items()) {
            // Position 1 is the bottom, so inserting each stored row there keeps the saved order
            // from top to bottom.
            GaugePanel *panel = _insert_gauge_panel(1);
            GaugeSplitter *row = row_of(panel);
            const auto entries = as_config_list(row_value);
            for (const QVariant &entry_value : entries ? entries->items() : QVariantList()) {
                auto entry = as_config_map(entry_value);
                ChannelAnalysisWidget *host = create_analysis_widget();
                host->update_gauge(entry ? entry->child(page_config::CONFIG) : ConfigMap());
                // The row's height is kept in the configs of its gauges, so it is read back from
                // each one and the last positive value stays. A missing value reads as 0 and
                // leaves the default height.
                const double stored = host->gauge_config().value(page_config::SPLITTER_HEIGHT).toDouble();
                if (row && stored > 0)
                    row->setHeight(std::max(geometry::dp(stored), GaugeSplitter::MIN_HEIGHT));
                panel->add_gauge_widget(new_cell(host));
            }
        }
    } else {
        // A page without stored rows starts with one empty row, so there is a place to add the
        // first gauge.
        _insert_gauge_panel(1);
    }
    set_is_loading(false);
    set_locked(config ? config->value(page_config::LOCKED, false).toBool() : false);
    // Called directly as well, so the new rows get their first lock state even when set_locked
    // changes nothing. This must come after the stored heights are set.
    _update_locked();
    schedule_save_config();
}

FillItem *FlowGaugeView::new_cell(ChannelAnalysisWidget *host)
{
    // The cell has no parent yet; add_gauge_widget gives it one.
    auto *cell = new FillItem();
    cell->set_content(host);
    return cell;
}

ConfigMap FlowGaugeView::get_page_config()
{
    ConfigList rows_out;
    for (GaugeSplitter *row : rows()) {
        // A row without gauges is written as an empty list, so it comes back as an empty row.
        ConfigList entries;
        GaugePanel *panel = row->panel();
        if (!panel || !panel->gauges()) {
            log_error("Unexpected widget type found in container {}", row->metaObject()->className());
            continue;
        }
        // Heights are saved as whole dp, rounded down. With dp(1) equal to 2, a row of 301 is
        // stored as 150, and init_view turns it back with geometry::dp.
        const qint64 height = qint64(std::floor(row->height() / geometry::dp(1)));
        for (QQuickItem *cell : panel->gauges()->cells()) {
            auto *fill = qobject_cast<FillItem *>(cell);
            auto *host = fill ? qobject_cast<ChannelAnalysisWidget *>(fill->content()) : nullptr;
            if (!host) {
                log_error("Unexpected widget type found in container {}", cell->metaObject()->className());
                continue;
            }
            ConfigMap gauge_config = host->gauge_config();
            gauge_config.set_value(page_config::SPLITTER_HEIGHT, height);
            ConfigMap entry;
            entry.set_value(page_config::CONFIG, QVariant::fromValue(gauge_config));
            entries.append(QVariant::fromValue(entry));
        }
        rows_out.append(QVariant::fromValue(entries));
    }
    ConfigMap map = page_config_header();
    map.set_value(page_config::GAUGES, QVariant::fromValue(rows_out));
    return map;
}

void FlowGaugeView::save_config() { store_page_config(get_page_config()); }

GaugePanel *FlowGaugeView::_insert_gauge_panel(int target_position)
{
    auto *panel = qobject_cast<GaugePanel *>(create_dashboard_item(qmlEngine(this), QStringLiteral("GaugePanel")));
    if (!panel) {
        log_error("FlowGaugeView: cannot make a row");
        return nullptr;
    }
    m_gauge_panels.append(panel);
    auto *row = new GaugeSplitter(panel, m_view_container ? m_view_container.data() : this);
    // While loading, the lock state is left unset, so that the first call comes from
    // _update_locked after the stored height is in place.
    if (!is_loading())
        row->set_resizing_locked(locked());
    // The column's positions count from the add box (0) upwards through the rows, bottom first.
    QList<GaugeSplitter *> list = rows();
    // Turns a position counted from the bottom into an index counted from the top. With three
    // rows, position 1 gives index 3, below them all, and position 3 gives index 1. Positions out
    // of range land at the nearest end.
    const int screen_index = std::clamp(int(list.size()) + 1 - target_position, 0, int(list.size()));
    m_rows.insert(screen_index, row);
    connect(panel, &GaugePanel::add_gauge, this, [this, p = QPointer<GaugePanel>(panel)] { _add_new_gauge(p); });
    connect(panel, &GaugePanel::insert_panel, this, [this, p = QPointer<GaugePanel>(panel)] { _user_insert_gauge_panel(p); });
    connect(panel, &GaugePanel::delete_panel, this, [this, p = QPointer<GaugePanel>(panel)] { _delete_gauge_panel(p); });
    connect(row, &GaugeSplitter::release, this, &FlowGaugeView::_save_height);
    connect(row, &QQuickItem::heightChanged, this, &FlowGaugeView::relayout);
    // Must follow the insertion, since it counts the rows: a second row makes deleting possible
    // again for the first.
    _update_gauge_panel_settings();
    relayout();
    schedule_save_config();
    return panel;
}

void FlowGaugeView::_user_insert_gauge_panel(GaugePanel *panel)
{
    if (refuse_when_locked())
        return;
    int position = 1;
    if (GaugeSplitter *row = panel ? row_of(panel) : nullptr) {
        const QList<GaugeSplitter *> list = rows();
        // For a row at index i of n this is n - i, which _insert_gauge_panel turns into index i +
        // 1, directly below the row whose button was pressed. With no panel, or one without a row,
        // the position stays 1 and the new row goes to the bottom.
        position = int(list.size()) - int(list.indexOf(row)); // the row's place in the column
    }
    GaugePanel *added = _insert_gauge_panel(position);
    if (!added)
        return;
    // The gauge is added on a later clock tick, by which time the row may have been deleted, hence
    // the guarded pointer.
    Clock::default_clock()->schedule(0, added, [this, p = QPointer<GaugePanel>(added)] {
        if (p)
            _add_new_gauge(p);
    });
}

void FlowGaugeView::_add_new_gauge(GaugePanel *panel)
{
    if (!panel || refuse_when_locked())
        return;
    ChannelAnalysisWidget *host = create_analysis_widget();
    panel->add_gauge_widget(new_cell(host));
    // The dialog opens on a later tick, after the new gauge has been placed in its row.
    Clock::default_clock()->schedule(0, host, [h = QPointer<ChannelAnalysisWidget>(host)] {
        if (h)
            h->show_customize_dialog();
    });
}

void FlowGaugeView::add_new_gauge()
{
    // This list is in order of creation, which can differ from the order on screen. Entries that
    // are gone or no longer have a row are passed over.
    for (auto it = m_gauge_panels.crbegin(); it != m_gauge_panels.crend(); ++it)
        if (*it && row_of(it->data())) {
            _add_new_gauge(it->data());
            return;
        }
}

void FlowGaugeView::_delete_gauge_panel(GaugePanel *panel)
{
    if (!panel || refuse_when_locked())
        return;
    // One question is open at a time; asking about another row replaces the earlier dialog.
    if (m_row_confirmation)
        dismiss_dialog(m_row_confirmation);
    QPointer<GaugePanel> p(panel);
    QPointer<FlowGaugeView> self(this);
    m_row_confirmation = open_confirm_popup(
        this, QStringLiteral("Confirm"), QStringLiteral("Remove gauge group?"), [self, p](bool confirmed) {
            // The answer comes later, when the page or the panel may already be gone, so both are
            // held by guarded pointers and tested before use.
            if (!self)
                return;
            QObject *dialog = self->m_row_confirmation;
            self->m_row_confirmation = nullptr;
            dismiss_dialog(dialog);
            if (!confirmed || !p)
                return;
            // The gauges are handed to remove_analysis_widget while their row still exists.
            // cells() returns its own list, so removing a gauge does not disturb the loop.
            if (p->gauges())
                for (QQuickItem *cell : p->gauges()->cells())
                    if (auto *fill = qobject_cast<FillItem *>(cell))
                        if (auto *host = qobject_cast<ChannelAnalysisWidget *>(fill->content()))
                            self->remove_analysis_widget(host);
            GaugeSplitter *row = self->row_of(p);
            self->m_rows.removeAll(QPointer<GaugeSplitter>(row));
            self->m_gauge_panels.removeAll(p);
            if (row) {
                // Taking away the parent item makes the row disappear at once. The deletion waits
                // for the event loop, because code further up the call stack may still be using
                // the row or its panel.
                row->setParentItem(nullptr);
                row->deleteLater();
            }
            // The row has left the list by now, so a single remaining row gets its delete button
            // disabled.
            self->_update_gauge_panel_settings();
            self->relayout();
            self->schedule_save_config();
        });
}

void FlowGaugeView::_update_gauge_panel_settings()
{
    const bool only_one = rows().size() == 1;
    for (GaugePanel *panel : gauge_panels())
        panel->set_delete_disabled(only_one);
}

void FlowGaugeView::_update_locked()
{
    for (GaugePanel *panel : gauge_panels())
        panel->set_locked(locked());
    for (GaugeSplitter *row : rows())
        row->set_resizing_locked(locked());
    // Changing the lock also changes the row heights, and those are part of the saved
    // configuration.
    schedule_save_config();
}

} // namespace brimla
