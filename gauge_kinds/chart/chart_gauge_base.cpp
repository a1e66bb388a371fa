/*
 * Turns hover, mouse, wheel and touch input into a marker, held as a fraction of the drawn span,
 * and a visible range of x values. A user's marker move runs in a fixed order: set_marker_pct
 * stores the fraction and lets the kind draw, place_table positions the value table, and
 * dispatch_marker looks up each registered lap's sample and calls the data index callback. Zooms
 * and pans ask the chart functions for a new range and keep the old one when none comes back.
 * m_range is stored before apply_range runs, so an override that reads visible_range gets the new
 * values.
 */
#include "gauge_kinds/chart/chart_gauge_base.h"

#include "core/platform/platform.h"
#include "uix/geometry/geometry.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brimla {

ChartGaugeBase::ChartGaugeBase(QQuickItem *parent) : BaseGauge(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

ChartGaugeBase::~ChartGaugeBase() = default;

void ChartGaugeBase::destroy_gauge()
{
    // The flag is needed besides the event settings because move_marker_by_user is public and can
    // be called without any input event.
    m_listening = false;
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
}

double ChartGaugeBase::marker_pos_offset() { return is_mobile_platform() ? geometry::dp(60) : 0.0; }

bool ChartGaugeBase::wheel_zooms() const { return !is_mobile_platform(); }

void ChartGaugeBase::set_marker_pct(double pct)
{
    // NaN never equals itself, so letting it through would signal a change on every call and spoil
    // the marker's x.
    if (!std::isfinite(pct))
        return;
    if (m_marker_pct != pct) {
        m_marker_pct = pct;
        emit marker_pct_changed();
    }
    // Runs even for an unchanged fraction: the range may have moved since, and the same fraction
    // then stands for another x.
    on_marker_pct();
}

void ChartGaugeBase::on_marker_pct() { show_marker_x(marker_x_value()); }

void ChartGaugeBase::set_marker_view(LineChartMarkerValueViewBase *view)
{
    if (m_marker_view == view)
        return;
    // Without this, size changes of a replaced view would go on repositioning the new one.
    if (m_marker_view)
        disconnect(m_marker_view, nullptr, this, nullptr);
    m_marker_view = view;
    if (view) {
        connect(view, &QQuickItem::widthChanged, this, &ChartGaugeBase::keep_table_placed);
        connect(view, &QQuickItem::heightChanged, this, &ChartGaugeBase::keep_table_placed);
        keep_table_placed();
    }
    emit marker_view_changed();
}

// With a range from 100 to 300 and a fraction of 0.25, the marker stands at 100 + 0.25 × 200 =
// 150.
double ChartGaugeBase::marker_x_value() const { return m_range.offset + m_marker_pct * (m_range.x - m_range.offset); }

QList<MarkerEvent> ChartGaugeBase::marker_events() const
{
    QList<MarkerEvent> events;
    for (const Lookup &lookup : m_lookups)
        events << lookup.event;
    return events;
}

void ChartGaugeBase::set_readout_text(const QString &text)
{
    if (m_readout)
        m_readout->setProperty("text", text);
}

// The marker's fraction stays as it is, so its x value shifts with the range.
void ChartGaugeBase::set_visible_range(const chart::Range &range, double max_x)
{
    m_range = range;
    m_max_x = max_x;
    apply_range(range);
}

void ChartGaugeBase::clear_marker_lookups() { m_lookups.clear(); }

void ChartGaugeBase::add_marker_lookup(const std::shared_ptr<const void> &key,
                                       const std::shared_ptr<const XIndexMap> &map, const SourceRef &source)
{
    // The index starts at 0, and marker_events returns that until the first dispatch overwrites
    // it.
    m_lookups.push_back(Lookup{key, map, MarkerEvent{0, source}});
}

void ChartGaugeBase::place_table(double x, std::optional<double> y)
{
    if (!m_marker_view)
        return;
    const QSizeF table = m_marker_view->size();
    const chart::TablePlace place =
        chart::place_value_table(x, y, size(), table, m_table_bottom, marker_pos_offset());
    m_table_x = x;
    m_table_bottom = place.position.y();
    // The place is measured upward from the gauge's bottom, item positions downward from its top.
    // In a gauge 400 high, a table 100 high with its bottom at 20 gets the item y 400 − 20 − 100 =
    // 280.
    m_marker_view->setPosition(QPointF(place.position.x(), height() - place.position.y() - table.height()));
    m_marker_view->set_right_side(place.right_side);
}

void ChartGaugeBase::keep_table_placed()
{
    if (!m_marker_view)
        return;
    const QSizeF table = m_marker_view->size();
    const double upper = height() - table.height() - chart::TABLE_MARGIN;
    // The clamped value is not written back to m_table_bottom, so a table pushed down in a small
    // gauge returns to its height once there is room. The outer max lets the lower margin win when
    // the table is too tall to fit.
    const double bottom = std::max(chart::TABLE_MARGIN, std::min(m_table_bottom, upper));
    const auto [left, right] = chart::table_left(m_table_x, width(), table.width());
    m_marker_view->setPosition(QPointF(left, height() - bottom - table.height()));
    m_marker_view->set_right_side(right);
}

void ChartGaugeBase::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    // The table's item y depends on the gauge's height and its side on the width, so a mere move
    // of the gauge needs no new placement.
    if (new_geometry.size() != old_geometry.size())
        keep_table_placed();
}

void ChartGaugeBase::move_marker_by_user(const QPointF &pos)
{
    if (!m_listening)
        return;
    const auto [left, span] = marker_span();
    // Positions left or right of the span stick to its ends, and an empty span gives 0 instead of
    // a division by zero.
    const double pct = span > 0 ? std::clamp((pos.x() - left) / span, 0.0, 1.0) : 0.0;
    set_marker_pct(pct);
    place_table(pos.x(), upward(pos.y()));
    dispatch_marker();
}

void ChartGaugeBase::dispatch_marker()
{
    const double x = marker_x_value();
    for (Lookup &lookup : m_lookups) {
        std::optional<std::ptrdiff_t> found = lookup.map ? lookup.map->index_after(x) : std::nullopt;
        std::optional<int> index;
        // An index too large for int counts as no sample, since the narrowing cast would change
        // its value.
        if (found && *found <= std::ptrdiff_t(std::numeric_limits<int>::max()))
            index = int(*found);
        if (index && m_marker_view) {
            try {
                m_marker_view->update_data_index(lookup.event.sourceref, *index);
            } catch (const GaugeIndexError &) {
                // A lap whose rows end before this index is reported without a sample, and the
                // loop goes on to the remaining laps.
                index.reset();
            }
        }
        lookup.event.data_index = index;
    }
    if (data_index_callback())
        data_index_callback()(this, marker_events());
}

// The data index callback is not called here, so a move that came from elsewhere is not reported
// back. The fraction is not clamped either: an x outside the visible range gives a value below 0
// or above 1.
void ChartGaugeBase::show_marker_from_elsewhere(const SourceRef &source, int index, double x)
{
    const double denominator = m_range.x - m_range.offset;
    set_marker_pct(denominator > 0 ? (x - m_range.offset) / denominator : 0.0);
    const auto [left, span] = marker_span();
    place_table(left + span * m_marker_pct, std::nullopt);
    if (m_marker_view)
        m_marker_view->update_data_index(source, index);
}

// --- input ---

void ChartGaugeBase::hoverMoveEvent(QHoverEvent *event)
{
    if (!m_listening || m_touches.size() > 1)
        return;
    const QPointF pos = event->position();
    if (contains(pos))
        move_marker_by_user(pos);
}

void ChartGaugeBase::mousePressEvent(QMouseEvent *event)
{
    if (!m_listening || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_got_mouse = true;
    m_mouse_drag = true;
    // With no last position, the first move of a drag only records where it starts, so the range
    // doesn't jump.
    m_last_pan_x.reset();
    event->accept();
}

void ChartGaugeBase::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_listening || !m_mouse_drag) {
        event->ignore();
        return;
    }
    if (pans())
        pan_to(event->position().x());
    else
        move_marker_by_user(event->position());
    event->accept();
}

// Listening is not checked, so a drag begun before destroy_gauge still gets its state cleared.
void ChartGaugeBase::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouse_drag = false;
    end_touches();
    event->accept();
}

void ChartGaugeBase::mouseUngrabEvent()
{
    m_mouse_drag = false;
    end_touches();
}

// Held touches stay in the list. Fingers still down after another lifts must pass the zoom delay
// again, and a pan starts from a new position.
void ChartGaugeBase::end_touches()
{
    m_got_mouse = false;
    m_zoom_delay = 0;
    m_last_pan_x.reset();
}

void ChartGaugeBase::touchEvent(QTouchEvent *event)
{
    if (!m_listening) {
        event->ignore();
        return;
    }
    bool moved = false;
    bool released = false;
    for (const QEventPoint &point : event->points()) {
        const int id = point.id();
        auto held = std::find_if(m_touches.begin(), m_touches.end(), [id](const auto &t) { return t.first == id; });
        switch (point.state()) {
        case QEventPoint::Pressed:
            // A finger that lands outside is never added to the list, so its later updates find no
            // entry and are ignored.
            if (!contains(point.position()))
                break;
            m_got_mouse = true;
            // The second finger fixes the distance and the range that the whole pinch is measured
            // against.
            if (m_touches.size() == 1) {
                const QPointF d = point.position() - m_touches.first().second;
                m_initial_touch_distance = std::hypot(d.x(), d.y());
                m_touch_range = m_range;
            }
            m_touches.append({id, point.position()});
            break;
        case QEventPoint::Updated:
            if (held != m_touches.end()) {
                held->second = point.position();
                moved = true;
            }
            break;
        case QEventPoint::Released:
            if (held != m_touches.end())
                m_touches.erase(held);
            released = true;
            break;
        default:
            break;
        }
    }
    if (released)
        end_touches();
    // Acts once after all points are read, so a pinch or pan sees every finger's new position
    // rather than a mix of old and new.
    if (moved) {
        if (m_touches.size() == 1) {
            move_marker_by_user(m_touches.first().second);
        } else if (m_touches.size() == 2) {
            // With the default threshold of 5, the sixth two-finger move is the first to zoom.
            if (++m_zoom_delay > zoom_delay_threshold())
                pinch(m_touches[0].second, m_touches[1].second);
        } else if (m_touches.size() == 3 && pans()) {
            double sum = 0;
            for (const auto &t : std::as_const(m_touches))
                sum += t.second.x();
            pan_to(sum / 3);
        }
    }
    event->accept();
}

void ChartGaugeBase::touchUngrabEvent()
{
    m_touches.clear();
    end_touches();
}

void ChartGaugeBase::pinch(const QPointF &a, const QPointF &b)
{
    const double distance = std::hypot(a.x() - b.x(), a.y() - b.y());
    const double pct = width() > 0 ? ((a.x() + b.x()) / 2) / width() : 0.0;
    // Each step is computed from the range at the pinch's start and the total change in distance,
    // so steps don't add up and bringing the fingers back restores the starting range.
    if (const auto range = chart::pinch_zoom(m_touch_range, m_max_x, touch_zoom_scaling(),
                                             distance - m_initial_touch_distance, width(), pct)) {
        m_range = *range;
        apply_range(m_range);
    }
}

void ChartGaugeBase::pan_to(double x)
{
    if (m_last_pan_x) {
        // Last minus current makes the content follow the pointer: dragging right gives a negative
        // step and shows smaller x values.
        const double step = chart::pan_step(*m_last_pan_x - x, m_range, marker_span().second);
        if (const auto range = chart::pan(m_range, m_max_x, step)) {
            m_range = *range;
            apply_range(m_range);
        }
    }
    // Updated even when the pan was refused at an edge, so turning back moves the range at once.
    m_last_pan_x = x;
}

void ChartGaugeBase::wheelEvent(QWheelEvent *event)
{
    if (!m_listening || !wheel_zooms() || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // The wheel turned away from the user narrows the range around the marker (zooms in).
    const bool widen = event->angleDelta().y() < 0;
    if (const auto range = chart::wheel_zoom(m_range, m_max_x, m_marker_pct, widen, ZOOM_SCALING)) {
        m_range = *range;
        apply_range(m_range);
    }
    // Accepted even when the zoom was refused, so the turn is not passed on to an item behind the
    // gauge.
    event->accept();
}

} // namespace brimla
