/*
 * Shows the raw channel values of each lap as rows of name and text. A refresh throws the elements
 * away and builds one per lap, giving it the lap's channels with their formatters; the element
 * creates its rows a little later, when its trigger fires. Index moves arrive through show_index
 * and write a formatted sample into each row. Rows and channels are matched by position alone, so
 * both lists must keep the same order.
 */
#include "gauge_kinds/rawchannels/raw_channels_gauge.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"

#include <QQmlComponent>

namespace brimla {

namespace {

const QString ELEMENT_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/rawchannels/RawChannelsElement.qml");
const QString ROW_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/rawchannels/RawChannelItem.qml");
const QString NO_DATA = QStringLiteral("No data");

} // namespace

// --- a row ---

void RawChannelItem::set_title(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit title_changed();
}

void RawChannelItem::set_value(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit value_changed();
}

// --- one lap ---

RawChannelsElement::RawChannelsElement(QQuickItem *parent)
    : QQuickItem(parent),
      m_rows_trigger(std::make_unique<ClockTrigger>(ROWS_DELAY, false, nullptr, Clock::default_clock()))
{
    connect(m_rows_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_rows(); });
}

RawChannelsElement::~RawChannelsElement() = default;

// The items change at once while the rows stay as they were until the trigger fires, so in between
// the two lists can differ in length.
void RawChannelsElement::set_channel_info_items(const QList<ChannelInfo> &items)
{
    m_items = items;
    m_rows_trigger->start();
}

void RawChannelsElement::rebuild_rows()
{
    for (RawChannelItem *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (const ChannelInfo &item : std::as_const(m_items)) {
        RawChannelItem *row = make_row();
        // An item without a column still gets a row, with an empty title, because skipping it
        // would shift the later rows against their items.
        row->set_title(item.column ? item.column->channel : QString());
        // The element owns the row even when the row is drawn inside the box.
        row->setParent(this);
        row->setParentItem(m_rows_box ? m_rows_box.data() : this);
        m_rows.append(row);
    }
    if (m_rows.size() != m_items.size())
        log_error("RawChannelsElement: 'raw_items' does not match 'channel_info_items'");
    emit raw_items_changed();
}

RawChannelItem *RawChannelsElement::make_row()
{
    return make_face<RawChannelItem>(this, m_row_component, ROW_QML, "RawChannelsElement");
}

void RawChannelsElement::update_data_index(int index)
{
    // Before the delayed rebuild there may be fewer or more rows than items: with 3 items and no
    // rows yet the count is 0 and nothing is written.
    const qsizetype count = qMin(m_items.size(), m_rows.size());
    for (qsizetype i = 0; i < count; ++i) {
        const ChannelInfo &item = m_items[i];
        RawChannelItem *row = m_rows[i];
        // The column is tested first because the size is read through it, and a negative index is
        // ruled out before the unsigned cast. With 100 values, indexes 0 to 99 are read and 100
        // gives the no-data text.
        if (!item.column || index < 0 || std::size_t(index) >= item.column->values.size()) {
            row->set_value(NO_DATA);
            continue;
        }
        const ChannelValue &sample = item.column->values[std::size_t(index)];
        if (sample.is_empty() || !item.formatter) {
            log_error("RawChannelsElement: unexpected error: {} has no value at sample {}", item.column->channel, index);
            continue;
        }
        row->set_value(item.formatter(sample.value));
    }
}

// The invalid QVariant reaches QML as undefined, which keeps "not set yet" apart from false.
QVariant RawChannelsElement::simple_view_variant() const
{
    return m_simple_view ? QVariant(*m_simple_view) : QVariant();
}

void RawChannelsElement::set_simple_view(bool simple)
{
    // An empty optional equals neither true nor false, so the first call emits the signal even
    // when it sets false.
    if (m_simple_view == simple)
        return;
    m_simple_view = simple;
    emit simple_view_changed();
}

void RawChannelsElement::set_title(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit title_changed();
}

// Rows already made move to the new box, or back to the element when it is null; rows made later
// look up the box themselves.
void RawChannelsElement::set_rows_box(QQuickItem *box)
{
    if (m_rows_box == box)
        return;
    m_rows_box = box;
    for (RawChannelItem *row : std::as_const(m_rows))
        row->setParentItem(box ? box : this);
    emit rows_box_changed();
}

// --- the gauge ---

RawChannelsGauge::RawChannelsGauge(QQuickItem *parent) : PerLapGauge(parent) {}

RawChannelsGauge::~RawChannelsGauge() = default;

void RawChannelsGauge::refresh_view()
{
    clear_elements();
    if (lap_columns().empty()) {
        // With no columns a single bare element remains as the face. It has no source, so no index
        // reaches it, and its simple_view stays unset.
        add_element(make_element(), std::nullopt);
        elements_rebuilt();
        return;
    }
    const QList<LapColumns::Lap> laps = lap_columns().by_lap();
    // Decided once before the loop, so the elements agree on whether a lap is shown alone.
    const bool simple = laps.size() == 1;
    for (const LapColumns::Lap &lap : laps) {
        QList<RawChannelsElement::ChannelInfo> items;
        // by_lap has left out null columns, which makes the dereference below valid.
        for (const ChannelColumn &column : lap.columns) {
            const GaugeOverrides overrides = select_overrides(*column, QStringLiteral("Channel"));
            items.append({column, overrides, get_value_formatter(column->channel, overrides.precision)});
        }
        RawChannelsElement *element = make_element();
        element->set_channel_info_items(items);
        element->set_simple_view(simple);
        // by_lap creates a lap together with its first column, so last() has an entry to return.
        element->set_title(lap.source.lap().toString() + QLatin1Char(':') + lap.columns.last()->name);
        add_element(element, lap.source);
    }
    elements_rebuilt();
}

void RawChannelsGauge::show_index(QQuickItem *element, int index)
{
    // The cast holds because refresh_view adds nothing but items from make_element.
    static_cast<RawChannelsElement *>(element)->update_data_index(index);
}

QList<RawChannelsElement *> RawChannelsGauge::elements() const { return elements_as<RawChannelsElement>(); }

RawChannelsElement *RawChannelsGauge::element_for(const SourceRef &source_ref) const
{
    // An unknown lap gives null, which the cast passes on unchanged.
    return static_cast<RawChannelsElement *>(element_item_for(source_ref));
}

RawChannelsElement *RawChannelsGauge::make_element()
{
    // The gauge keeps this component across refreshes, so rebuilding the elements does not load
    // the QML file again.
    return make_face<RawChannelsElement>(this, m_element_component, ELEMENT_QML, "RawChannelsGauge");
}

} // namespace brimla
