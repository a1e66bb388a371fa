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
//
// The catalogue's records are read-only: `channels` holds const records and
// `find_channel_meta` answers a copy, so a caller that merges ranges (the dashboard)
// works on its own record and never changes the catalogue for everyone else.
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
    // build throws and leaves it unbuilt, so the next call tries again. A call without
    // a folder before the catalogue was seeded reads it relative to the working folder.
    // Thread-safe.
    static SystemChannels *get_instance(const std::optional<QString> &base_dir = std::nullopt);

    // Seeds the process-wide catalogue from the application's resource folder: the
    // application calls it once at start-up, before anything asks for the catalogue,
    // so later calls without a folder (lap data) get the installed catalogue whatever
    // the working folder is. Throws ChannelMetaError when the catalogue cannot be read
    // (the application does not start without it). When the catalogue was built
    // already, it is kept (a warning names both folders when they differ).
    static SystemChannels *seed_instance(const QString &base_dir);

    // The process-wide catalogue when it has been built, else nothing; never builds it.
    static SystemChannels *existing_instance();

    // The path of the catalogue file below a resource folder.
    static QString catalogue_path(const QString &base_dir);

    QString base_dir() const { return m_base_dir; }
    // Channel name to record, in file order (a later record of a name replaces the earlier).
    const OrderedMap<QString, ConstChannelMetaPtr> &channels() const { return m_channels; }
    // The names in file order; a name listed twice stands twice.
    QStringList channel_names() const { return m_channel_names; }

    // A copy of the catalogue's record of the channel, or a new default record named
    // after it. Changing the answer changes nothing in the catalogue.
    ChannelMeta find_channel_meta(const QString &channel_name) const;
    // Whether the catalogue lists the channel.
    bool has_channel(const QString &channel_name) const { return m_channels.contains(channel_name); }

private:
    QString m_base_dir;
    OrderedMap<QString, ConstChannelMetaPtr> m_channels;
    QStringList m_channel_names;
};

// A view of the catalogue that runtime metadata can extend. It holds its own copies
// of the catalogue's records, so runtime metadata never reaches the catalogue.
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

    // Takes copies of the catalogue's names and records.
    void reload_system_channels();

    // Keeps the map as the active runtime channels, reloads from the catalogue and
    // merges each runtime record: a held record of that name takes its name, units,
    // min, max and precision (the view's copy; the catalogue stays as it is); a new
    // name goes to the front of the names and a copy of its record is held.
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
