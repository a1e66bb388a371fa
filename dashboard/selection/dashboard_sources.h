#pragma once

#include "core/data/channel_meta.h"
#include "core/lapdata/lap_data.h"
#include "core/sources/source_ref.h"
#include "core/util/ordered_map.h"
#include "service_client/brimla_records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace brimla {

class Clock;

// The dashboard's data: the sources shown now (recorded laps and live laps, each with its
// lap data), the event devices listed in the laps list and the channel metadata merged from
// their channel lists. The pages read it through get_channel_list and get_channel_data; the
// lap selection worker reads it from its own thread.
//
// Threads: the selected sources are changed on the main thread only, under their lock; any
// thread may ask whether a source is selected. The listed devices and the merged metadata
// are guarded by a second lock; the worker rebuilds the metadata and takes a copy under it
// before it builds a recorded lap.
class DashboardSources : public QObject
{
    Q_OBJECT

public:
    using SelectedMap = OrderedMap<SourceRef, LapDataPtr>;
    using ChannelDataCallback = std::function<void(const LapData::ColumnMap &columns)>;

    // Data requests are answered at the next frame of `clock` (the default clock when null).
    explicit DashboardSources(Clock *clock = nullptr, QObject *parent = nullptr);

    // --- Selected sources -------------------------------------------------------------

    // Any thread.
    bool is_selected(const SourceRef &source) const;
    // Main thread: the lap data of a selected source, or null.
    LapDataPtr selected_lap(const SourceRef &source) const;
    // Main thread: the selected sources in the order they were selected.
    QList<SourceRef> selected_sources() const;
    // Main thread: selects the source (an earlier lap data of it is replaced, its place kept).
    void select(const SourceRef &source, const LapDataPtr &lap);
    // Main thread: drops the source; false when it was not selected.
    bool deselect(const SourceRef &source);

    // --- Listed event devices and their merged channel metadata -----------------------

    // Main thread. "added" lists the device unless a device of the same event-device id is
    // listed; "removed" drops the listed device of that id. Either rebuilds the metadata.
    void update_listed_eventdevices(const BrimlaEventDevice &eventdevice, const QString &action);
    QList<BrimlaEventDevice> listed_eventdevices() const;

    // Any thread: rebuilds the merged metadata from the listed devices and answers a copy
    // of it (records of its own, not shared with the map).
    LapData::MetaMap rebuild_channel_metas();
    // Any thread: a copy of the merged metadata as it stands.
    LapData::MetaMap channel_metas() const;

    // The merged metadata from a list of devices' channel lists (maps with "name", "min",
    // "max", "precision", "units"; null ranges and precision come from the channel
    // catalogue). A name's first entry gives units and precision; every entry widens its range.
    static LapData::MetaMap merge_channel_metas(const QList<BrimlaEventDevice> &eventdevices);

    // --- Data source of the pages ------------------------------------------------------

    // Every record of the merged metadata (copies); the event-device id is ignored, so one
    // device's request gets the channels of all listed devices.
    QList<ChannelMeta> get_channel_list(const QVariant &eventdevice_id = QVariant()) const;
    // Answers the columns of a selected source at the next frame, never within the call:
    // every column for the one name "*", else the named ones in the order asked (a channel
    // the lap lacks is left out with a warning). The columns are the lap's own. A source
    // that is not selected is logged and never answered.
    void get_channel_data(const SourceRef &source, const QStringList &channels, ChannelDataCallback callback);
    static bool is_open() { return true; }

signals:
    void listed_eventdevices_changed();
    void selected_sources_changed();

private:
    Clock *m_clock;
    mutable std::mutex m_selected_lock;
    SelectedMap m_selected;
    mutable std::mutex m_meta_lock;
    QList<BrimlaEventDevice> m_listed;
    LapData::MetaMap m_channel_metas;
};

// A deep copy of a metadata map: records of its own, in the same order.
LapData::MetaMap copy_channel_metas(const LapData::MetaMap &metas);

// The key of a record id from the service: a whole number in decimal (an id that arrived as a
// double stays "12", never "12.0"), any other id as its text. Numbers outside the exactly
// representable range keep their text form.
QString record_id_key(const QVariant &id);

} // namespace brimla
