/*
 * Loads the channel catalogue from a JSON file, shares one process-wide instance of it, and
 * overlays it with channel metadata that arrives at run time. The accessors of the shared instance
 * take one mutex, and the first successful build decides which folder is used. RuntimeChannels
 * works on its own copies of the catalogue records: each runtime update rebuilds them from the
 * catalogue and then applies the incoming values, so the catalogue itself stays unchanged.
 */
#include "core/data/system_channels.h"

#include "core/util/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QThread>

#include <memory>
#include <mutex>

namespace brimla {

// With an empty base folder the path stays relative and is resolved against the working folder.
QString SystemChannels::catalogue_path(const QString &base_dir)
{
    const QString relative = QStringLiteral("resource/channel_meta/system_channels.json");
    if (base_dir.isEmpty())
        return relative;
    return QDir(base_dir).filePath(relative);
}

SystemChannels::SystemChannels(const QString &base_dir, QObject *parent)
    : QObject(parent), m_base_dir(base_dir)
{
    log_info("SystemChannels: base dir {}", m_base_dir);
    try {
        const QString path = catalogue_path(m_base_dir);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ChannelMetaError(format("{}: {}", path, file.errorString()).toStdString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            throw ChannelMetaError(format("{}: {} at offset {}", path, error.errorString(), error.offset).toStdString());
        const QVariant list = doc.object().toVariantMap().value(QStringLiteral("channels"));
        if (!doc.isObject() || list.typeId() != QMetaType::QVariantList)
            throw ChannelMetaError(format("{}: no \"channels\" list", path).toStdString());

        // Filled as locals and moved into the members once every record has been read; a single
        // bad record fails the whole load, and the exception leaves no object behind.
        OrderedMap<QString, ConstChannelMetaPtr> channels;
        QStringList names;
        for (const QVariant &element : list.toList()) {
            if (element.typeId() != QMetaType::QVariantMap)
                throw ChannelMetaError(format("{}: a channel record is not an object", path).toStdString());
            ChannelMeta meta;
            meta.from_json(element.toMap());
            // Copied out because the record is moved from when it is stored below.
            const QString name = meta.name;
            names.append(name);
            channels.insert(name, std::make_shared<const ChannelMeta>(std::move(meta)));
        }
        m_channels = std::move(channels);
        m_channel_names = std::move(names);
    } catch (const std::exception &e) {
        log_error("SystemChannels: Error loading system channels: {}", e.what());
        throw;
    }
}

namespace {

std::mutex g_instance_mutex;
std::unique_ptr<SystemChannels> g_instance;

// Builds the process-wide catalogue; the caller holds the lock.
SystemChannels *build_instance(const QString &base_dir)
{
    // If the constructor throws, g_instance stays unset and the next call tries to load again. The
    // new object has no parent and still belongs to the calling thread, both of which
    // moveToThread() requires.
    auto instance = std::make_unique<SystemChannels>(base_dir);
    // It may be built on a worker thread that ends before the process does.
    if (auto *app = QCoreApplication::instance(); app && instance->thread() != app->thread())
        instance->moveToThread(app->thread());
    g_instance = std::move(instance);
    return g_instance.get();
}

} // namespace

SystemChannels *SystemChannels::get_instance(const std::optional<QString> &base_dir)
{
    // Held during the load as well, so a second thread waits for the first build instead of
    // starting its own. The folder matters only to the call that builds; later ones get the
    // existing catalogue.
    std::lock_guard lock(g_instance_mutex);
    if (!g_instance)
        build_instance(base_dir.value_or(QString()));
    return g_instance.get();
}

SystemChannels *SystemChannels::seed_instance(const QString &base_dir)
{
    std::lock_guard lock(g_instance_mutex);
    if (!g_instance)
        return build_instance(base_dir);
    // Absolute paths are compared so that a relative and an absolute spelling of one folder do not
    // warn; an empty base folder compares as the working folder.
    if (QDir(g_instance->base_dir()).absolutePath() != QDir(base_dir).absolutePath())
        log_warning("SystemChannels: the channel catalogue was read from {} before it was seeded with {}; keeping it",
                    g_instance->base_dir().isEmpty() ? QStringLiteral("the working folder") : g_instance->base_dir(),
                    base_dir);
    return g_instance.get();
}

// Does not build: the answer is null until a load has succeeded.
SystemChannels *SystemChannels::existing_instance()
{
    std::lock_guard lock(g_instance_mutex);
    return g_instance.get();
}

ChannelMeta SystemChannels::find_channel_meta(const QString &channel_name) const
{
    if (auto found = m_channels.find(channel_name); found && *found)
        return **found;
    // An unknown channel gets a record with its name and the default range of 0 to 100, so callers
    // need no missing case.
    return ChannelMeta(channel_name);
}

RuntimeChannels::RuntimeChannels(SystemChannels *system_channels) : m_system_channels(system_channels)
{
    reload_system_channels();
}

ChannelMetaPtr RuntimeChannels::findChannelMeta(const QString &channel_name, const ChannelMetaPtr &fallback) const
{
    return m_channels.value(channel_name, fallback);
}

// Replaces the records with new copies, so a pointer obtained earlier from findChannelMeta() keeps
// the old values. The active runtime set is left alone.
void RuntimeChannels::reload_system_channels()
{
    m_channels.clear();
    m_channel_names.clear();
    if (!m_system_channels)
        return;
    m_channel_names = m_system_channels->channel_names();
    const auto &catalogue = m_system_channels->channels();
    for (const QString &name : catalogue.keys())
        if (const ConstChannelMetaPtr record = catalogue.value(name))
            m_channels.insert(name, make_channel_meta(*record));
}

void RuntimeChannels::on_runtime_channel_meta(const OrderedMap<QString, ChannelMetaPtr> &runtime)
{
    m_active_runtime_channels = runtime;
    // Starting again from the catalogue drops what an earlier runtime set had changed or added.
    reload_system_channels();
    for (const QString &name : runtime.keys()) {
        const ChannelMetaPtr incoming = runtime.value(name);
        if (!incoming)
            continue;
        // Writes through the shared pointer into the record already in the map. The sample rate
        // and type are not taken over and keep the catalogue's values.
        if (const ChannelMetaPtr held = m_channels.value(name)) {
            held->name = incoming->name;
            held->units = incoming->units;
            held->min = incoming->min;
            held->max = incoming->max;
            held->precision = incoming->precision;
        } else {
            // Channels unknown to the catalogue go to the front, the last one first: new names A
            // then B give B, A and then the catalogue's names.
            m_channel_names.prepend(name);
            m_channels.insert(name, make_channel_meta(*incoming));
        }
    }
}

// Once a runtime set has arrived, this answers that set as received, not merged with the
// catalogue. The map is a copy, but its records are shared with this object.
OrderedMap<QString, ChannelMetaPtr> RuntimeChannels::get_active_channels() const
{
    if (m_active_runtime_channels)
        return *m_active_runtime_channels;
    return m_channels;
}

} // namespace brimla
