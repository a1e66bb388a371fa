/*
 * Shows a time delta per lap as a bar beside a central label, with a colour for its sign and a
 * signed text. The gauge makes one element for each column of its first channel, and show_index()
 * has an element pick its sample. Changes of value, range, colour, label width or size end in
 * redraw(), which derives bar, colour and text together so that they agree.
 */
#include "gauge_kinds/timedelta/time_delta_gauge.h"

#include <QQmlComponent>

#include <cmath>

namespace brimla {

namespace {

const QString ELEMENT_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/timedelta/TimeDeltaElement.qml");

// A missing, NaN or infinite value counts as 0, so it reads "+0.0" in the text.
double known(std::optional<double> value)
{
    return value && std::isfinite(*value) ? *value : 0.0;
}

} // namespace

// With a range of -10 to 10, width 300 and label 100, the value 5 gives fraction 0.75 and a bar
// 0.25 * 200 = 50 wide at x = 150 - 50 - 45 = 55, left of the label. The value -5 is as wide but
// starts at 195.
TimeDeltaBar time_delta_bar(std::optional<double> value, double minval, double maxval, double width,
                            double label_width)
{
    const double v = known(value);
    double range = maxval - minval;
    // Equal bounds would divide by zero; with 1 the fraction is 0 and the bar takes half the free
    // width.
    if (range == 0)
        range = 1;
    // qBound needs its limits in order, so a reversed range is sorted here.
    const double held = qBound(qMin(minval, maxval), v, qMax(minval, maxval));
    const double fraction = (held - minval) / range;
    TimeDeltaBar bar;
    bar.width = std::abs(fraction - 0.5) * qMax(0.0, width - label_width);
    const double offset = label_width / 2 - 5;
    const double centre = width / 2;
    // The sign of the value picks the side, not its place in the range; 0 goes right and is not
    // ahead.
    bar.x = v > 0 ? centre - bar.width - offset : centre + offset;
    bar.ahead = v < 0;
    return bar;
}

QString format_time_delta(std::optional<double> value)
{
    return QString::asprintf("%+.1f", known(value)) + QChar(0x2206);
}

// --- one lap ---

TimeDeltaElement::TimeDeltaElement(QQuickItem *parent) : QQuickItem(parent) { redraw(); }

void TimeDeltaElement::update_data_index(int index)
{
    // Having no data counts as out of range and throws too. The negative test comes before the
    // unsigned cast.
    if (!m_channel_data || index < 0 || std::size_t(index) >= m_channel_data->values.size())
        throw GaugeIndexError("TimeDeltaElement: index out of range");
    set_value(m_channel_data->values[std::size_t(index)].value);
}

void TimeDeltaElement::set_value(double value)
{
    // NaN never equals itself, so without the second test a repeated NaN would signal a change
    // each time.
    if (m_value == value || (std::isnan(m_value) && std::isnan(value)))
        return;
    m_value = value;
    emit value_changed();
    redraw();
}

void TimeDeltaElement::set_minval(double value)
{
    if (m_minval == value)
        return;
    m_minval = value;
    emit range_changed();
    redraw();
}

void TimeDeltaElement::set_maxval(double value)
{
    if (m_maxval == value)
        return;
    m_maxval = value;
    emit range_changed();
    redraw();
}

void TimeDeltaElement::set_ahead_color(const QList<double> &color)
{
    if (m_ahead_color == color)
        return;
    m_ahead_color = color;
    emit colors_changed();
    redraw();
}

void TimeDeltaElement::set_behind_color(const QList<double> &color)
{
    if (m_behind_color == color)
        return;
    m_behind_color = color;
    emit colors_changed();
    redraw();
}

void TimeDeltaElement::set_label_width(double width)
{
    if (m_label_width == width)
        return;
    m_label_width = width;
    emit label_width_changed();
    redraw();
}

void TimeDeltaElement::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // The bar's width and position depend on the item's width.
    redraw();
}

void TimeDeltaElement::redraw()
{
    m_bar = time_delta_bar(m_value, m_minval, m_maxval, width(), m_label_width);
    m_color = m_bar.ahead ? m_ahead_color : m_behind_color;
    m_formatted_delta = format_time_delta(m_value);
    emit bar_changed();
}

// --- the gauge ---

TimeDeltaGauge::TimeDeltaGauge(QQuickItem *parent) : PerLapGauge(parent)
{
    // The empty element shows before any data.
    schedule_refresh_view();
}

TimeDeltaGauge::~TimeDeltaGauge() = default;

void TimeDeltaGauge::refresh_view()
{
    clear_elements();
    const QStringList channels = lap_columns().channels();
    // Only the first channel is shown; further ones are ignored.
    const QList<ChannelColumn> columns = channels.isEmpty() ? QList<ChannelColumn>()
                                                            : lap_columns().columns(channels.first());
    for (const ChannelColumn &column : columns) {
        TimeDeltaElement *element = make_element();
        element->set_channel_data(column);
        add_element(element, column ? column->source : std::nullopt);
    }
    // Without columns one element without a source keeps the gauge from being blank.
    if (columns.isEmpty())
        add_element(make_element(), std::nullopt);
    elements_rebuilt();
}

void TimeDeltaGauge::show_index(QQuickItem *element, int index)
{
    // The cast holds because refresh_view() adds only elements from make_element().
    static_cast<TimeDeltaElement *>(element)->update_data_index(index);
}

QList<TimeDeltaElement *> TimeDeltaGauge::elements() const { return elements_as<TimeDeltaElement>(); }

TimeDeltaElement *TimeDeltaGauge::element_for(const SourceRef &source_ref) const
{
    return static_cast<TimeDeltaElement *>(element_item_for(source_ref));
}

TimeDeltaElement *TimeDeltaGauge::make_element()
{
    return make_face<TimeDeltaElement>(this, m_element_component, ELEMENT_QML, "TimeDeltaGauge");
}

} // namespace brimla
