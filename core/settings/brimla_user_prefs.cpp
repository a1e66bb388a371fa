/*
 * Adds alert rules per channel and analysis settings to the base preferences, and converts them
 * between live objects and the plain maps of the preferences file. create_instance() builds the
 * object and then starts it; on the loader thread _load_dict() turns each channel's map into a
 * collection in the store, and _to_dict() turns the collections back into maps. get_alertrules()
 * and set_alertrules() work on the same alerts section.
 */
#include "core/settings/brimla_user_prefs.h"

#include "core/util/json.h"
#include "core/util/logger.h"

namespace brimla {

namespace {
const QString ANALYSIS = QStringLiteral("analysis");
const QString ALERTS = QStringLiteral("alerts");
const QString GENERAL = QStringLiteral("general_prefs");
} // namespace

std::unique_ptr<BrimlaUserPrefs> BrimlaUserPrefs::create_instance(const QString &data_dir,
                                                                  const QString &user_files_dir)
{
    auto prefs = std::make_unique<BrimlaUserPrefs>(data_dir, user_files_dir);
    // Started only once the object is fully built, since the loader calls into this class.
    prefs->start();
    return prefs;
}

BrimlaUserPrefs::BrimlaUserPrefs(const QString &data_dir, const QString &user_files_dir)
    : UserPrefs(data_dir, user_files_dir)
{
}

BrimlaUserPrefs::~BrimlaUserPrefs()
{
    // Waiting in the base destructor would be too late, as this class's part of the object is gone
    // by then.
    join_threads(); // the loader runs this class's hooks
}

AlertRuleCollectionPtr BrimlaUserPrefs::collection_of(const QVariant &value)
{
    // The type must match exactly: a plain map gives null here, and a stored null pointer reads
    // the same as no collection.
    if (value.typeId() == qMetaTypeId<AlertRuleCollectionPtr>())
        return value.value<AlertRuleCollectionPtr>();
    return nullptr;
}

AlertRuleCollectionPtr BrimlaUserPrefs::get_alertrules(const QString &channel_name)
{
    if (auto stored = collection_of(get_pref_section(ALERTS).value(channel_name)))
        return stored;
    // The new collection is not put in the store, so each call makes another one until
    // set_alertrules() stores it.
    return std::make_shared<AlertRuleCollection>(channel_name);
}

void BrimlaUserPrefs::set_alertrules(const QString &channel_name, const AlertRuleCollectionPtr &collection)
{
    get_pref_section(ALERTS).set_value(channel_name, QVariant::fromValue(collection));
    save();
}

ConfigMap BrimlaUserPrefs::default_prefs_dict() const
{
    ConfigMap store;
    store.set_value(ANALYSIS, QVariant::fromValue(ConfigMap()));
    store.set_value(ALERTS, QVariant::fromValue(ConfigMap()));
    return store;
}

void BrimlaUserPrefs::set_config_defaults()
{
    EnhancedConfigParser &c = parser();
    c.adddefaultsection(QStringLiteral("preferences"));
    c.setdefault(QStringLiteral("preferences"), QStringLiteral("preset_file_dir"), user_files_dir());
    c.adddefaultsection(QStringLiteral("dashboard_preferences"));
    c.setdefault(QStringLiteral("dashboard_preferences"), QStringLiteral("alerts_dwell_time"), 2);
    c.setdefault(QStringLiteral("dashboard_preferences"), QStringLiteral("alerts_minimize_time"), 5);
}

void BrimlaUserPrefs::_load_dict(const QVariant &parsed)
{
    // A parsed null ends the load here, before the general preferences are applied as well.
    if (parsed.typeId() == QMetaType::Nullptr)
        return;
    const auto file = as_config_map(parsed);
    if (!file)
        throw JsonError("the preferences file does not hold an object");

    if (file->contains(ANALYSIS)) {
        const auto analysis = file->map(ANALYSIS);
        if (!analysis)
            throw JsonError("\"analysis\" is not an object");
        map_store().set_value(ANALYSIS, QVariant::fromValue(*analysis));
    }

    if (file->contains(ALERTS)) {
        const auto alerts = file->map(ALERTS);
        if (!alerts)
            throw JsonError("\"alerts\" is not an object");
        ConfigMap section = map_store().child(ALERTS);
        for (const QString &channel : alerts->keys()) {
            // Caught per channel: if the second of three channels is unreadable, the first and
            // third are still set.
            try {
                const auto form = alerts->map(channel);
                if (!form)
                    throw AlertFormatError("the alert rules are not an object");
                QStringList skipped;
                const auto collection = AlertRuleCollection::from_dict(*form, &skipped);
                // This has to run on the loader thread, because Qt lets an object be moved only
                // from the thread it lives in.
                collection->move_all_to_thread(thread()); // read on the loader thread, used on the main loop
                section.set_value(channel, QVariant::fromValue(collection));
                if (!skipped.isEmpty())
                    keep_file_aside_later();
            } catch (const AlertFormatError &e) {
                log_error("UserPrefs: skipping unreadable alert rules of {}: {}", channel, e.what());
                // The failed channel gets no entry from this load, and _to_dict() writes from the
                // store, not from the old file.
                keep_file_aside_later();
            }
        }
    }

    apply_general_prefs(*file);
}

ConfigMap BrimlaUserPrefs::_to_dict()
{
    ConfigMap out;
    ConfigMap alerts;
    const ConfigMap stored = map_store().child(ALERTS);
    for (const QString &channel : stored.keys()) {
        // Collections are written as maps and values that are already maps go out unchanged;
        // anything else is logged and left out, without stopping the other channels.
        const QVariant value = stored.value(channel);
        if (const auto collection = collection_of(value))
            alerts.set_value(channel, QVariant::fromValue(collection->to_dict()));
        else if (as_config_map(value))
            alerts.set_value(channel, value);
        else
            log_error("UserPrefs: not saving the alert rules of {}, which are no collection", channel);
    }
    out.set_value(ALERTS, QVariant::fromValue(alerts));
    out.set_value(ANALYSIS, QVariant::fromValue(map_store().child(ANALYSIS)));
    out.set_value(GENERAL, QVariant::fromValue(general_prefs_dict()));
    return out;
}

} // namespace brimla
