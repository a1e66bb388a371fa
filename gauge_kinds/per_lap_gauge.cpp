/*
 * Holds a gauge's columns by channel and manages the visual elements that stand for its laps. New
 * or removed columns do not touch the elements directly: they schedule a refresh, in which the
 * gauge kind regroups the columns by lap, clears the old elements and adds new ones. Index moves
 * skip that path and go straight to the element stored under the lap's source. Elements come from
 * QML through a shared helper that falls back to a plain C++ item.
 */
#include "gauge_kinds/per_lap_gauge.h"

#include "core/util/logger.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace brimla {

// --- LapColumns ---

void LapColumns::ensure(const QString &channel)
{
    // The hash has no order of its own, so the list carries it; both gain a channel here together.
    if (!m_columns.contains(channel)) {
        m_channels.append(channel);
        m_columns.insert(channel, {});
    }
}

void LapColumns::add(const QString &channel, const ChannelColumn &column)
{
    ensure(channel);
    BaseGauge::append_channel_data(m_columns[channel], column);
}

// A channel that loses its last column keeps an empty list and so its place, which is why empty()
// looks into the lists instead of counting channels.
bool LapColumns::remove(const QString &channel, const SourceRef &source_ref)
{
    const auto it = m_columns.find(channel);
    if (it == m_columns.end())
        return false;
    QList<ChannelColumn> &columns = it.value();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i] && columns[i]->source == source_ref) {
            columns.removeAt(i);
            return true;
        }
    }
    return false;
}

bool LapColumns::empty() const
{
    for (const QList<ChannelColumn> &columns : m_columns)
        if (!columns.isEmpty())
            return false;
    return true;
}

QList<LapColumns::Lap> LapColumns::by_lap() const
{
    QList<Lap> laps;
    // Maps a source to its position in `laps`, which stays valid because laps are only appended.
    // With speed held for laps A and B and rpm for A, speed creates entries 0 and 1 and rpm joins
    // entry 0.
    QHash<SourceRef, qsizetype> index;
    for (const QString &channel : m_channels) {
        for (const ChannelColumn &column : m_columns.value(channel)) {
            if (!column || !column->source)
                continue;
            const auto found = index.constFind(*column->source);
            if (found == index.constEnd()) {
                index.insert(*column->source, laps.size());
                laps.append(Lap{*column->source, {column}});
            } else {
                laps[*found].columns.append(column);
            }
        }
    }
    return laps;
}

// --- faces ---

QQuickItem *make_face_item(QQuickItem *owner, std::unique_ptr<QQmlComponent> &component, const QString &url,
                           const char *who, const std::function<QQuickItem *()> &fallback)
{
    if (QQmlEngine *engine = qmlEngine(owner)) {
        // Once the component exists `url` is no longer read for it, so one `component` holder must
        // serve a single file.
        if (!component)
            component = std::make_unique<QQmlComponent>(engine, QUrl(url));
        QObject *object = component->create();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            // Explicit C++ ownership keeps the JavaScript garbage collector from deleting an item
            // whose raw pointer is still held.
            QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
            return item;
        }
        log_error("{}: Could not make {}: {}", who, url, component->errorString());
        // Either null after a failed creation or an object that is no QQuickItem; delete accepts
        // both.
        delete object;
    }
    return fallback();
}

// --- PerLapGauge ---

PerLapGauge::PerLapGauge(QQuickItem *parent) : BaseGauge(parent) {}

PerLapGauge::~PerLapGauge() = default;

void PerLapGauge::add_results(const QStringList &channels, const ChannelResults &results)
{
    for (const QString &channel : channels) {
        m_columns.ensure(channel);
        const ChannelDataPtr column = results.value(channel);
        if (!column) {
            set_warning_message(QStringLiteral("No Data"));
            return;
        }
        m_columns.add(channel, column);
    }
    set_warning_message(QString());
    schedule_refresh_view();
}

void PerLapGauge::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_columns.remove(channel, source_ref))
        schedule_refresh_view();
}

void PerLapGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // A lap without an element, for instance before the scheduled refresh has run, is passed over.
    if (QQuickItem *element = m_by_source.value(source_ref))
        show_index(element, index);
}

void PerLapGauge::clear_elements()
{
    // Both containers hold raw pointers to the same elements, so they must be emptied together
    // with the deletion.
    for (QQuickItem *element : std::as_const(m_elements))
        delete element;
    m_elements.clear();
    m_by_source.clear();
}

void PerLapGauge::add_element(QQuickItem *element, const std::optional<SourceRef> &source)
{
    // The QObject parent settles who deletes the element, the parent item where it is drawn. An
    // element without a source is listed but receives no index moves.
    element->setParent(this);
    element->setParentItem(m_elements_box ? m_elements_box.data() : this);
    m_elements.append(element);
    if (source)
        m_by_source.insert(*source, element);
}

void PerLapGauge::set_elements_box(QQuickItem *box)
{
    if (m_elements_box == box)
        return;
    // Existing elements move along but stay owned by the gauge. The box is held weakly, so once it
    // is destroyed new elements go into the gauge itself.
    m_elements_box = box;
    for (QQuickItem *element : std::as_const(m_elements))
        element->setParentItem(box ? box : this);
    emit elements_box_changed();
}

void PerLapGauge::set_warning_message(const QString &message)
{
    if (m_warning_message == message)
        return;
    m_warning_message = message;
    emit warning_message_changed();
}

} // namespace brimla
