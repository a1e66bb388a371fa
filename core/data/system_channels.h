#pragma once

#include "core/data/channel_meta.h"
#include "core/util/ordered_map.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace brimla {

// The catalogue of known channels, read once from
// <base_dir>/resource/channel_meta/system_channels.json (relative to the working
// folder when base_dir is empty): a JSON object whose "channels" is a list of
// ChannelMeta JSON forms. A channel it does not list gets a fresh default record.
class SystemChannels : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString base_dir READ base_dir CONSTANT)
    Q_PROPERTY(QStringList channel_names READ channel_names CONSTANT)

public:
    static constexpr int CHANNEL_TYPE_UNKNOWN = 0;
    static constexpr int CHANNEL_TYPE_SENSOR = 1;
    static constexpr int CHANNEL_TYPE_IMU = 2;
    static constexpr int CHANNEL_TYPE_TIME = 4;
    static constexpr int CHANNEL_TYPE_STATS = 5;
    static constexpr int CHANNEL_TYPE_UTC = 6;
    static constexpr int CHANNEL_TYPE_GPS = 7;

    // Reads the catalogue; throws ChannelMetaError (after logging
    // "SystemChannels: Error loading system channels: {}") when the file is
    // missing, unreadable, not JSON, lacks a "channels" list or holds an
    // unreadable record.
    explicit SystemChannels(const QString &base_dir = QString(), QObject *parent = nullptr);

    // The process-wide catalogue. The first successful call builds it with the
    // folder it is given; later calls return it whatever they are given. A failed
    // build throws and leaves it unbuilt, so the next call tries again. Thread-safe.
    static SystemChannels *get_instance(const std::optional<QString> &base_dir = std::nullopt);

    // The path of the catalogue file below a resource folder.
    static QString catalogue_path(const QString &base_dir);

    QString base_dir() const { return m_base_dir; }
    // Channel name to record, in file order (a later record of a name replaces the earlier).
    const OrderedMap<QString, ChannelMetaPtr> &channels() const { return m_channels; }
    // The names in file order; a name listed twice stands twice.
    QStringList channel_names() const { return m_channel_names; }

    // The catalogue's record of the channel, or a new default record named after it.
    ChannelMetaPtr find_channel_meta(const QString &channel_name) const;

private:
    QString m_base_dir;
    OrderedMap<QString, ChannelMetaPtr> m_channels;
    QStringList m_channel_names;
};

// A view of the catalogue that runtime metadata can extend.
class RuntimeChannels
{
public:
    explicit RuntimeChannels(SystemChannels *system_channels);

    SystemChannels *system_channels() const { return m_system_channels; }
    const OrderedMap<QString, ChannelMetaPtr> &channels() const { return m_channels; }
    QStringList channel_names() const { return m_channel_names; }
    const std::optional<OrderedMap<QString, ChannelMetaPtr>> &active_runtime_channels() const
    {
        return m_active_runtime_channels;
    }

    // The record held for the name, or the default as given.
    ChannelMetaPtr findChannelMeta(const QString &channel_name, const ChannelMetaPtr &fallback = nullptr) const;

    // Takes the catalogue's names (a copy) and its records (the same objects).
    void reload_system_channels();

    // Keeps the map as the active runtime channels, reloads from the catalogue and
    // merges each runtime record: a held record of that name takes its name, units,
    // min, max and precision (this changes the catalogue's own record); a new name
    // goes to the front of the names and a copy of its record is held.
    void on_runtime_channel_meta(const OrderedMap<QString, ChannelMetaPtr> &runtime);

    // A copy of the active runtime map when one arrived, else of `channels`.
    OrderedMap<QString, ChannelMetaPtr> get_active_channels() const;

private:
    SystemChannels *m_system_channels = nullptr;
    OrderedMap<QString, ChannelMetaPtr> m_channels;
    QStringList m_channel_names;
    std::optional<OrderedMap<QString, ChannelMetaPtr>> m_active_runtime_channels;
};

} // namespace brimla
