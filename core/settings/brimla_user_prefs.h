#pragma once

#include "core/alerts/alert_rule_collection.h"
#include "core/settings/user_prefs.h"

namespace brimla {

// The application's preferences store: a UserPrefs with the application's default
// options, the map sections "analysis" (dashboard page configurations) and
// "alerts" (channel name -> AlertRuleCollectionPtr, the live collections), and a
// "prefs.json" of exactly the members "alerts", "analysis" and "general_prefs".
//
// Loading a file: "analysis" replaces the section as a whole; each member of
// "alerts" replaces that channel's collection (channels the file does not name keep
// theirs); a collection or rule that cannot be read is logged and skipped (and the
// file is kept as "prefs.json.bad" before the next save rewrites it); other
// members are ignored and dropped at the next save.
class BrimlaUserPrefs : public UserPrefs
{
    Q_OBJECT

public:
    static std::unique_ptr<BrimlaUserPrefs> create_instance(const QString &data_dir, const QString &user_files_dir);

    BrimlaUserPrefs(const QString &data_dir, const QString &user_files_dir);
    ~BrimlaUserPrefs() override;

    // The channel's stored collection itself, or a new empty one (not stored).
    AlertRuleCollectionPtr get_alertrules(const QString &channel_name);
    // Stores the collection under the channel, replacing any earlier one, and saves.
    void set_alertrules(const QString &channel_name, const AlertRuleCollectionPtr &collection);

    // The collection held by a value of the "alerts" section, or nothing.
    static AlertRuleCollectionPtr collection_of(const QVariant &value);

protected:
    ConfigMap default_prefs_dict() const override;
    void set_config_defaults() override;
    void _load_dict(const QVariant &parsed) override;
    ConfigMap _to_dict() override;
};

} // namespace brimla
