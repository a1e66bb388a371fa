/*
 * Turns five channel columns per source into one time label per source and flashes the last lap
 * time when a lap is completed. Results are stored by channel name; a scheduled refresh then
 * deletes the elements and builds new ones, pairing the columns of the five channels by their
 * position in the lists. A sample index reaches an element through a hash keyed by source; the
 * element reads its samples, checks the lap count and then picks the time. A running flash owns
 * the label, so new samples change just the stored numbers until it ends. The lap count and flash
 * state live in the element, so a refresh starts both afresh.
 */
#include "gauge/laptime/lap_time_gauge.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/format/formatters.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <cmath>

namespace brimla {

namespace {

const QString ELAPSED_TIME = QStringLiteral("ElapsedTime");
const QString PRED_TIME = QStringLiteral("PredTime");
const QString LAP_TIME = QStringLiteral("LapTime");
const QString CURRENT_LAP = QStringLiteral("CurrentLap");
const QString LAP_COUNT = QStringLiteral("LapCount");

const QString ELEMENT_QML = QStringLiteral("qrc:/qt/qml/Brimla/Gauge/laptime/LapTimeGaugeElement.qml");

// The sample at index as a number (an empty sample counts as 0); GaugeIndexError when the
// column lacks the index.
double sample_at(const ChannelColumn &column, int index)
{
    // A null column is treated like a missing index. A column of 5 samples accepts 0 to 4.
    if (!column || index < 0 || std::size_t(index) >= column->values.size())
        throw GaugeIndexError("LapTimeGaugeElement: index out of range");
    const ChannelValue &sample = column->values[std::size_t(index)];
    return sample.is_empty() ? 0.0 : sample.value;
}

} // namespace

// The order of the tests decides: a count of 0 gives the elapsed time even when a prediction
// exists. With count 3, a prediction of 1.52 is shown as PredTime, while 0 falls through to the
// last lap time. Empty samples are read as 0, so a gap in the prediction also selects LapTime and
// a gap in the lap count selects ElapsedTime.
LapTimeChoice choose_lap_time(double elapsed_time, double predicted_time, double lap_time, double lap_count)
{
    if (lap_count == 0)
        return {elapsed_time, ELAPSED_TIME};
    if (predicted_time > 0)
        return {predicted_time, PRED_TIME};
    return {lap_time, LAP_TIME};
}

// --- the element ---

LapTimeGaugeElement::LapTimeGaugeElement(QQuickItem *parent)
    : QQuickItem(parent), m_formatted_value(NULL_LAP_TIME),
      m_flash_trigger(std::make_unique<ClockTrigger>(_FLASH_INTERVAL, false, nullptr, Clock::default_clock()))
{
    // One firing runs one flash step; the step itself decides whether to start the trigger again.
    connect(m_flash_trigger.get(), &ClockTrigger::triggered, this, [this] { flash_step(); });
}

LapTimeGaugeElement::~LapTimeGaugeElement() = default;

void LapTimeGaugeElement::set_columns(const Columns &columns)
{
    m_columns = columns;
    // The title can contain the lap of the elapsed-time column's source. The shown time is not
    // touched until the next update_data_index.
    refresh_title();
}

void LapTimeGaugeElement::update_data_index(int index)
{
    // The members are filled one after the other, so an index missing from a later column throws
    // after earlier values were replaced. The label and the stored lap count are still untouched
    // at that point.
    m_elapsed_time = sample_at(m_columns.elapsedtime_channel_data, index);
    m_predicted_time = sample_at(m_columns.predtime_channel_data, index);
    m_lap_time = sample_at(m_columns.laptime_channel_data, index);
    m_current_lap = sample_at(m_columns.currentlap_channel_data, index);
    const double lap_count = sample_at(m_columns.lapcount_channel_data, index);
    check_lap_count(lap_count);
    // Tested after the lap-count check because that check may have started a flash in this very
    // call, and the chosen time would overwrite its first step.
    if (m_new_lap)
        return;
    const LapTimeChoice choice = choose_lap_time(m_elapsed_time, m_predicted_time, m_lap_time, lap_count);
    set_active_channel(choice.channel);
    set_formatted_value(format_laptime(choice.value));
}

void LapTimeGaugeElement::check_lap_count(double lap_count)
{
    // A new element seeds the count from its first index: only a count that rises while the
    // element follows its source is a completed lap.
    const bool rose = m_last_lap_count && lap_count > *m_last_lap_count;
    // Stored whether it rose or not, so moving back lowers the reference: with counts 5, 3, 4 the
    // step from 3 to 4 counts as a completed lap.
    m_last_lap_count = lap_count;
    if (rose && m_current_lap > 0) {
        m_new_lap = true;
        m_flash_step = 0;
        // An earlier flash may still be waiting for its trigger. Cancelling it and resetting the
        // step gives the new lap a full flash of its own; the direct call below shows the time
        // without waiting for the first interval.
        m_flash_trigger->cancel();
        flash_step();
    }
}

// Even steps show the lap time and odd steps an empty label. With _FLASH_COUNT 10 the steps run
// from 0 to 19, and after step 19 the flag is cleared, so the next update_data_index writes the
// label again. m_lap_time is read anew at each step and so follows samples that arrive during the
// flash.
void LapTimeGaugeElement::flash_step()
{
    set_formatted_value(m_flash_step % 2 == 0 ? format_laptime(m_lap_time) : QString());
    set_active_channel(LAP_TIME);
    ++m_flash_step;
    if (m_flash_step < _FLASH_COUNT * 2)
        m_flash_trigger->start();
    else
        m_new_lap = false;
}

void LapTimeGaugeElement::set_formatted_value(const QString &text)
{
    if (m_formatted_value == text)
        return;
    m_formatted_value = text;
    emit formatted_value_changed();
}

void LapTimeGaugeElement::set_active_channel(const QString &channel)
{
    if (m_active_channel == channel)
        return;
    m_active_channel = channel;
    emit active_channel_changed();
    refresh_title();
}

void LapTimeGaugeElement::refresh_title()
{
    // Until simple_view is set the title keeps its initial text. A simple view has an empty title;
    // otherwise a lap that prints as 3 gives "3 : PredTime".
    if (!m_simple_view)
        return;
    QString title;
    if (!*m_simple_view) {
        const ChannelColumn &column = m_columns.elapsedtime_channel_data;
        const QString lap = column && column->source ? column->source->lap().toString() : QString();
        title = lap + QStringLiteral(" : ") + m_active_channel;
    }
    if (m_title == title)
        return;
    m_title = title;
    emit title_changed();
}

void LapTimeGaugeElement::set_value_align(const QString &align)
{
    if (m_value_align == align)
        return;
    m_value_align = align;
    emit value_align_changed();
}

void LapTimeGaugeElement::set_color(const QList<double> &color)
{
    // The two colours start with different alphas (0.5 and 0.2), so both are compared: setting {1,
    // 1, 1, 0.5} on a new element still changes the active colour.
    if (m_color == color && m_active_color == color)
        return;
    m_color = color;
    m_active_color = color;
    emit color_changed();
}

void LapTimeGaugeElement::set_label_color(const QList<double> &color)
{
    if (m_label_color == color)
        return;
    m_label_color = color;
    emit label_color_changed();
}

QVariant LapTimeGaugeElement::simple_view_variant() const
{
    return m_simple_view ? QVariant(*m_simple_view) : QVariant();
}

void LapTimeGaugeElement::set_simple_view(bool simple)
{
    // An unset optional differs from both true and false, so the first call signals even when it
    // sets false.
    const bool changed = m_simple_view != simple;
    m_simple_view = simple;
    refresh_title();
    if (changed)
        emit simple_view_changed();
}

double LapTimeGaugeElement::time_share() const { return m_simple_view.value_or(false) ? 1.0 : 0.7; }

void LapTimeGaugeElement::set_radius_pct(double pct)
{
    if (m_radius_pct == pct)
        return;
    m_radius_pct = pct;
    // Taken from the smaller side: 200 x 100 with 0.2 gives a radius of 20.
    m_radius = qMin(width(), height()) * m_radius_pct;
    emit radius_changed();
}

void LapTimeGaugeElement::set_value_height_pct(double pct)
{
    if (m_value_height_pct == pct)
        return;
    m_value_height_pct = pct;
    emit value_height_pct_changed();
}

void LapTimeGaugeElement::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size())
        return;
    // Uses the geometry passed in. A change of the longer side alone, such as 200 x 100 to 300 x
    // 100, leaves the radius at 20 and sends no signal.
    const double radius = qMin(new_geometry.width(), new_geometry.height()) * m_radius_pct;
    if (radius != m_radius) {
        m_radius = radius;
        emit radius_changed();
    }
}

// --- the gauge ---

const QStringList &LapTimeGauge::channel_names()
{
    static const QStringList names{ELAPSED_TIME, PRED_TIME, LAP_TIME, CURRENT_LAP, LAP_COUNT};
    return names;
}

LapTimeGauge::LapTimeGauge(QQuickItem *parent) : BaseGauge(parent)
{
    // An empty gauge shows the default element after the first refresh.
    schedule_refresh_view();
}

// Defined here because the header just forward-declares QQmlComponent, and destroying the
// unique_ptr needs the complete type.
LapTimeGauge::~LapTimeGauge() = default;

void LapTimeGauge::add_results(const QStringList &channels, const ChannelResults &results)
{
    // The channels are checked in a pass of their own before anything is stored. Stopping halfway
    // through appending would leave the lists with different lengths, and refresh_view pairs them
    // by position.
    for (const QString &channel : channels) {
        if (!results.contains(channel) || !results.value(channel)) {
            // A source without one of the channels gets no element.
            set_warning_message(QStringLiteral("No Data"));
            return;
        }
    }
    for (const QString &channel : channels)
        append_channel_data(m_gauge_data[channel], results.value(channel));
    set_warning_message(QString());
    schedule_refresh_view();
}

void LapTimeGauge::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    // Takes one column out of one channel's list, so a source is gone completely after a call for
    // each of its channels.
    const auto it = m_gauge_data.find(channel);
    if (it != m_gauge_data.end()) {
        QList<ChannelColumn> &columns = it.value();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i] && columns[i]->source == source_ref) {
                columns.removeAt(i);
                break;
            }
        }
    }
    schedule_refresh_view();
}

void LapTimeGauge::refresh_view()
{
    // Pointers taken from elements() or element_for() are invalid after this loop.
    for (LapTimeGaugeElement *element : std::as_const(m_elements))
        delete element;
    m_elements.clear();
    m_by_source.clear();
    bool complete = true;
    for (const QString &channel : channel_names())
        complete = complete && m_gauge_data.contains(channel);
    const QList<ChannelColumn> elapsed = m_gauge_data.value(ELAPSED_TIME);
    // remove_channel leaves an emptied list under its key, so the presence of the keys alone does
    // not prove that there is data. The default element made here is not entered in m_by_source
    // and gets no sample index.
    if (!complete || elapsed.isEmpty()) {
        add_element(make_element());
        emit elements_changed();
        return;
    }
    // Set before the elements are made, since their titles and the title handler below depend on
    // it.
    set_simple_view(elapsed.size() == 1);
    const QList<ChannelColumn> pred = m_gauge_data.value(PRED_TIME);
    const QList<ChannelColumn> lap = m_gauge_data.value(LAP_TIME);
    const QList<ChannelColumn> current = m_gauge_data.value(CURRENT_LAP);
    const QList<ChannelColumn> count = m_gauge_data.value(LAP_COUNT);
    for (qsizetype i = 0; i < elapsed.size(); ++i) {
        // The i-th columns of the five channels belong to the same source.
        LapTimeGaugeElement *element = make_element();
        // QList::value returns a null column where a list is shorter, instead of reading past its
        // end.
        element->set_columns({elapsed.value(i), pred.value(i), lap.value(i), current.value(i), count.value(i)});
        element->set_value_align(m_value_align);
        connect(element, &LapTimeGaugeElement::active_channel_changed, this, [this, element] {
            set_title(m_simple_view ? element->active_channel() : QString());
        });
        element->set_simple_view(m_simple_view);
        add_element(element);
        if (elapsed.value(i) && elapsed.value(i)->source)
            m_by_source.insert(*elapsed.value(i)->source, element);
        element->set_color(LAPTIME_GAUGE_COLOR);
    }
    emit elements_changed();
}

void LapTimeGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // A source without an element yields a null pointer and the index is ignored.
    if (LapTimeGaugeElement *element = m_by_source.value(source_ref))
        element->update_data_index(index);
}

LapTimeGaugeElement *LapTimeGauge::make_element()
{
    QQmlEngine *engine = qmlEngine(this);
    if (engine) {
        if (!m_element_component)
            m_element_component = std::make_unique<QQmlComponent>(engine, QUrl(ELEMENT_QML));
        QObject *object = m_element_component->create();
        if (auto *element = qobject_cast<LapTimeGaugeElement *>(object)) {
            // refresh_view deletes the elements itself, so the QML engine's garbage collector must
            // not own them.
            QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
            return element;
        }
        log_error("LapTimeGauge: Could not make an element: {}", m_element_component->errorString());
        delete object;
    }
    // Without an engine (or its face) the element works without a face.
    return new LapTimeGaugeElement;
}

void LapTimeGauge::add_element(LapTimeGaugeElement *element)
{
    // The gauge owns the element as a QObject, while the box is just its visual parent; a change
    // of box therefore leaves the ownership alone.
    element->setParent(this);
    element->setParentItem(m_elements_box ? m_elements_box.data() : this);
    m_elements.append(element);
}

void LapTimeGauge::set_value_align(const QString &align)
{
    if (m_value_align == align)
        return;
    m_value_align = align;
    emit value_align_changed();
    schedule_refresh_view();
}

void LapTimeGauge::set_elements_box(QQuickItem *box)
{
    if (m_elements_box == box)
        return;
    m_elements_box = box;
    // Elements already made move along; a null box brings them back to the gauge itself.
    for (LapTimeGaugeElement *element : std::as_const(m_elements))
        element->setParentItem(box ? box : this);
    emit elements_box_changed();
}

void LapTimeGauge::set_warning_message(const QString &message)
{
    if (m_warning_message == message)
        return;
    m_warning_message = message;
    emit warning_message_changed();
}

void LapTimeGauge::set_simple_view(bool simple)
{
    if (m_simple_view == simple)
        return;
    m_simple_view = simple;
    emit simple_view_changed();
}

} // namespace brimla
