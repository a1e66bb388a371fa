/*
 * Keeps two separate stores, each behind its own mutex: the lap data of the selected sources, and
 * the listed event devices with the channel metadata merged from their channel lists. A change to
 * the devices rebuilds the metadata under the same lock, so a reader cannot see a list and a merge
 * that do not belong together. Metadata leaves as copied records, which a caller may change
 * without touching the store. Column requests are looked up at once, but their callback runs later
 * through the clock.
 */
#include "dashboard/selection/dashboard_sources.h"

#include "core/data/system_channels.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <cmath>

namespace brimla {

namespace {

const QString STAR = QStringLiteral("*");

std::optional<double> number_of(const QVariant &value)
{
    // A null variant of a numeric type can convert to 0 with `ok` set, so nulls are turned away
    // first; otherwise a missing range would read as a real 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

QString record_id_key(const QVariant &id)
{
    // The int 12 and the double 12.0 both give "12", so ids match whatever numeric type they
    // arrived as. Text ids skip the conversion ("007" stays "007"), and 12.5 fails the trunc test.
    // The bound lies just under 2^53, about 9.007e15, up to which a double holds whole numbers
    // exactly; isfinite keeps NaN and infinity out of the integer cast.
    bool ok = false;
    const double number = id.toDouble(&ok);
    if (ok && id.typeId() != QMetaType::QString && std::isfinite(number) && std::abs(number) < 9.0e15 &&
        number == std::trunc(number))
        return QString::number(qint64(number));
    return id.toString();
}

LapData::MetaMap copy_channel_metas(const LapData::MetaMap &metas)
{
    LapData::MetaMap copy;
    for (const QString &name : metas.keys()) {
        const ChannelMetaPtr record = metas.value(name);
        // Inserting `record` itself would share it between both maps. A null record keeps its name
        // with a null pointer, so the keys stay the same.
        copy.insert(name, record ? make_channel_meta(*record) : ChannelMetaPtr());
    }
    return copy;
}

DashboardSources::DashboardSources(Clock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? clock : Clock::default_clock())
{
}

bool DashboardSources::is_selected(const SourceRef &source) const
{
    std::lock_guard lock(m_selected_lock);
    return m_selected.contains(source);
}

LapDataPtr DashboardSources::selected_lap(const SourceRef &source) const
{
    std::lock_guard lock(m_selected_lock);
    // The shared pointer keeps the lap data alive for the caller even if the source is deselected
    // meanwhile.
    return m_selected.value(source);
}

QList<SourceRef> DashboardSources::selected_sources() const
{
    std::lock_guard lock(m_selected_lock);
    return m_selected.keys();
}

void DashboardSources::select(const SourceRef &source, const LapDataPtr &lap)
{
    {
        std::lock_guard lock(m_selected_lock);
        m_selected.insert(source, lap);
    }
    // Emitted after the lock is released: the mutex is not recursive, so a directly connected slot
    // that calls is_selected() or selected_lap() would otherwise deadlock.
    emit selected_sources_changed();
}

bool DashboardSources::deselect(const SourceRef &source)
{
    bool removed = false;
    {
        std::lock_guard lock(m_selected_lock);
        removed = m_selected.remove(source);
    }
    if (removed)
        emit selected_sources_changed();
    return removed;
}

void DashboardSources::update_listed_eventdevices(const BrimlaEventDevice &eventdevice, const QString &action)
{
    const QString id = record_id_key(eventdevice.eventdevice_id);
    bool changed = false;
    {
        std::lock_guard lock(m_meta_lock);
        // Compares normalised keys, so a device listed with id 12 is found again when the removal
        // carries 12.0.
        const auto listed = std::find_if(m_listed.begin(), m_listed.end(), [&](const BrimlaEventDevice &d) {
            return record_id_key(d.eventdevice_id) == id;
        });
        if (action == QLatin1String("added")) {
            if (listed == m_listed.end()) {
                m_listed.append(eventdevice);
                changed = true;
            }
        } else if (action == QLatin1String("removed")) {
            if (listed != m_listed.end()) {
                m_listed.erase(listed);
                changed = true;
            }
        }
        // Runs for any action, even one that left the list as it was; only a real change of the
        // list is signalled.
        m_channel_metas = merge_channel_metas(m_listed);
    }
    if (changed)
        emit listed_eventdevices_changed();
}

QList<BrimlaEventDevice> DashboardSources::listed_eventdevices() const
{
    std::lock_guard lock(m_meta_lock);
    return m_listed;
}

LapData::MetaMap DashboardSources::rebuild_channel_metas()
{
    std::lock_guard lock(m_meta_lock);
    m_channel_metas = merge_channel_metas(m_listed);
    return copy_channel_metas(m_channel_metas);
}

LapData::MetaMap DashboardSources::channel_metas() const
{
    std::lock_guard lock(m_meta_lock);
    return copy_channel_metas(m_channel_metas);
}

// Locks nothing itself, as its callers already hold m_meta_lock. For example, entries of one name
// with ranges 0..100 and -10..80 end as one record with -10..100.
LapData::MetaMap DashboardSources::merge_channel_metas(const QList<BrimlaEventDevice> &eventdevices)
{
    LapData::MetaMap merged;
    SystemChannels *catalogue = nullptr;
    // The catalogue is asked for at the first gap, and at most once per merge. The flag is set
    // before the call, so a catalogue that throws gives one warning, not one for each incomplete
    // entry.
    bool catalogue_asked = false;
    for (const BrimlaEventDevice &eventdevice : eventdevices) {
        for (const QVariant &entry_value : eventdevice.channels) {
            const QVariantMap entry = entry_value.toMap();
            const QString name = entry.value(QStringLiteral("name")).toString();
            if (name.isEmpty())
                continue;
            std::optional<double> min = number_of(entry.value(QStringLiteral("min")));
            std::optional<double> max = number_of(entry.value(QStringLiteral("max")));
            std::optional<double> precision = number_of(entry.value(QStringLiteral("precision")));
            if (!min || !max || !precision) {
                if (!catalogue_asked) {
                    catalogue_asked = true;
                    try {
                        catalogue = SystemChannels::get_instance();
                    } catch (const std::exception &e) {
                        log_warning("DashboardScreen: channel catalogue not available: {}", e.what());
                    }
                }
                // Without a catalogue the defaults of a bare ChannelMeta fill the gaps. Values the
                // entry did give are kept.
                const ChannelMeta known = catalogue ? catalogue->find_channel_meta(name) : ChannelMeta(name);
                if (!min)
                    min = known.min;
                if (!max)
                    max = known.max;
                if (!precision)
                    precision = known.precision;
            }
            ChannelMetaPtr record = merged.value(name);
            if (!record) {
                record = make_channel_meta(ChannelMeta(name, entry.value(QStringLiteral("units")).toString(), *min,
                                                       *max, int(*precision)));
                merged.insert(name, record);
            }
            // `record` points to the object held in `merged`, so widening it here updates the map.
            // For a record just created, both lines change nothing.
            record->min = std::min(record->min, *min);
            record->max = std::max(record->max, *max);
        }
    }
    return merged;
}

QList<ChannelMeta> DashboardSources::get_channel_list(const QVariant &) const
{
    std::lock_guard lock(m_meta_lock);
    QList<ChannelMeta> out;
    for (const ChannelMetaPtr &record : m_channel_metas.values())
        if (record)
            out.append(*record);
    return out;
}

void DashboardSources::get_channel_data(const SourceRef &source, const QStringList &channels,
                                        ChannelDataCallback callback)
{
    const LapDataPtr lap = selected_lap(source);
    if (!lap) {
        log_error("DashboardScreen: could not find channel data for source_ref {}", source.to_string());
        return;
    }
    LapData::ColumnMap answer;
    // "*" means every column only when it is the sole name; in a longer list it is looked up like
    // an ordinary channel name.
    if (channels.size() == 1 && channels.first() == STAR) {
        answer = lap->channel_data();
    } else {
        for (const QString &channel : channels) {
            const std::optional<ChannelDataPtr> column = lap->channel_data().find(channel);
            if (!column) {
                log_warning("DashboardScreen: Channel {} not found for source_ref {}", channel, source.to_string());
                continue;
            }
            answer.insert(channel, *column);
        }
    }
    // The answer is gathered before this point, so deselecting the source before the next frame
    // does not cancel the callback. If none of the names was found, the callback still runs, with
    // an empty map.
    m_clock->schedule(0, this, [callback = std::move(callback), answer = std::move(answer)] {
        if (callback)
            callback(answer);
    });
}

} // namespace brimla
