#pragma once

#include "core/data/channel_meta.h"
#include "core/util/ordered_map.h"
#include "core/data/channel_data.h"

#include <QList>
#include <QMetaType>
#include <QVariantList>

#include <functional>
#include <utility>

namespace brimla {

// One lap's answer to a data request of a gauge host: channel name to column, in the order
// asked (channels the lap lacks are left out). The same type as BaseGauge's ChannelResults.
using ChannelAnswer = OrderedMap<QString, ChannelDataPtr>;

// The callback a gauge host hands the page with `request_data`: the page calls it once, on a
// later frame, with the lap's columns. Calling it after the host is gone does nothing; an
// answer for a gauge that has been replaced or removed meanwhile, or for a lap that is no
// longer selected, is dropped by the host.
class DataAnswer
{
public:
    using Function = std::function<void(const ChannelAnswer &)>;

    DataAnswer() = default;
    explicit DataAnswer(Function fn) : m_fn(std::move(fn)) {}

    void operator()(const ChannelAnswer &answer) const
    {
        if (m_fn)
            m_fn(answer);
    }
    bool is_valid() const { return bool(m_fn); }

private:
    Function m_fn;
};

// The callback a gauge host or an editor tab hands on with `request_available_channels`: it
// takes the channel records to offer, one per channel name.
class ChannelsAnswer
{
public:
    using Function = std::function<void(const QList<ChannelMeta> &)>;

    ChannelsAnswer() = default;
    explicit ChannelsAnswer(Function fn) : m_fn(std::move(fn)) {}

    void operator()(const QList<ChannelMeta> &channels) const
    {
        if (m_fn)
            m_fn(channels);
    }
    bool is_valid() const { return bool(m_fn); }

private:
    Function m_fn;
};

// The records as QML sees them: maps with "name", "units", "min", "max", "precision",
// "sampleRate" and "type"; and back (a map without "name" is skipped).
QVariantList channel_metas_to_variant(const QList<ChannelMeta> &channels);
QList<ChannelMeta> channel_metas_from_variant(const QVariantList &channels);

} // namespace brimla

Q_DECLARE_METATYPE(brimla::DataAnswer)
Q_DECLARE_METATYPE(brimla::ChannelsAnswer)
