/*
 * Turns the stored alert rules into list rows and runs the editing of one channel's rules on a
 * private copy. A new preferences object, a change in their alerts section, a save and a delete
 * all end in schedule_rebuild, whose trigger later calls rebuild to replace the rows and the hint
 * together. begin_edit has to come before save_edit, which hands the copy to the preferences and
 * lets go of it here. Channel ranges are worked out on demand from the metadata and leave the rows
 * alone.
 */
#include "views/alerts/alert_rules_list.h"

#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "core/util/config_map.h"

#include <QQmlEngine>

namespace brimla {

namespace {

const QString ALERTS = QStringLiteral("alerts");

double number_or(const QVariant &value, double fallback)
{
    return !is_json_null(value) && is_json_number(value) ? value.toDouble() : fallback;
}

} // namespace

AlertRulesListBase::AlertRulesListBase(QQuickItem *parent)
    : QQuickItem(parent), m_rebuild(std::make_unique<ClockTrigger>(REBUILD_DELAY, false, this))
{
    connect(m_rebuild.get(), &ClockTrigger::triggered, this, &AlertRulesListBase::rebuild);
}

AlertRulesListBase::~AlertRulesListBase() = default;

void AlertRulesListBase::set_prefs(UserPrefs *prefs)
{
    if (m_prefs == prefs)
        return;
    // The old object's changes must stop scheduling rebuilds here. On the first call the
    // connection is empty and disconnecting it does nothing.
    disconnect(m_prefs_connection);
    m_prefs = prefs;
    if (prefs)
        m_prefs_connection = connect(prefs, &UserPrefs::pref_change, this, [this](const QString &section) {
            if (section == ALERTS)
                schedule_rebuild();
        });
    emit prefs_changed();
    // Also runs for a null object, so the rows of the former preferences are cleared.
    schedule_rebuild();
}

void AlertRulesListBase::set_channel_metas(const QVariantMap &metas)
{
    if (m_channel_metas == metas)
        return;
    m_channel_metas = metas;
    emit channel_metas_changed();
}

QString AlertRulesListBase::count_text(int count)
{
    // 0 gives "0 alert rules", 1 gives "1 alert rule".
    return QStringLiteral("%1 alert rule").arg(count) + (count == 1 ? QString() : QStringLiteral("s"));
}

QStringList AlertRulesListBase::channel_names() const
{
    QStringList names = m_channel_metas.keys();
    names.sort();
    return names;
}

QVariantMap AlertRulesListBase::channel_range(const QString &channel) const
{
    QVariantMap range{{QStringLiteral("min_value"), DEFAULT_MINVAL},
                      {QStringLiteral("max_value"), DEFAULT_MAXVAL},
                      {QStringLiteral("precision"), DEFAULT_PRECISION}};
    if (!m_channel_metas.contains(channel))
        return range;
    const QVariantMap meta = m_channel_metas.value(channel).toMap();
    range[QStringLiteral("min_value")] = number_or(meta.value(QStringLiteral("min")), DEFAULT_MINVAL);
    range[QStringLiteral("max_value")] = number_or(meta.value(QStringLiteral("max")), DEFAULT_MAXVAL);
    // "prec" wins whenever the key exists: if it holds null, the result is the default 2 and
    // "precision" is not tried.
    const QVariant precision =
        meta.contains(QStringLiteral("prec")) ? meta.value(QStringLiteral("prec")) : meta.value(QStringLiteral("precision"));
    range[QStringLiteral("precision")] = int(number_or(precision, DEFAULT_PRECISION));
    return range;
}

// Null both when no preferences are set and when they are of another class; begin_edit and
// save_edit then do nothing.
BrimlaUserPrefs *AlertRulesListBase::brimla_prefs() const { return qobject_cast<BrimlaUserPrefs *>(m_prefs.data()); }

QObject *AlertRulesListBase::begin_edit(const QString &channel)
{
    BrimlaUserPrefs *prefs = brimla_prefs();
    if (!prefs)
        return nullptr;
    m_edited = prefs->get_alertrules(channel)->copy();
    m_edited_channel = channel;
    // QML takes ownership of a parentless object returned by an invokable method, and its garbage
    // collector would delete what m_edited still holds.
    QQmlEngine::setObjectOwnership(m_edited.get(), QQmlEngine::CppOwnership);
    return m_edited.get();
}

void AlertRulesListBase::save_edit()
{
    BrimlaUserPrefs *prefs = brimla_prefs();
    if (!prefs || !m_edited)
        return;
    prefs->set_alertrules(m_edited_channel, m_edited);
    // the stored collection is now the live one: later edits start from a new copy
    m_edited.reset();
    schedule_rebuild();
}

void AlertRulesListBase::end_edit() { m_edited.reset(); }

void AlertRulesListBase::delete_rules(const QString &channel)
{
    if (!m_prefs)
        return;
    m_prefs->remove_pref(ALERTS, channel);
    schedule_rebuild();
}

void AlertRulesListBase::schedule_rebuild() { m_rebuild->start(); }

void AlertRulesListBase::rebuild()
{
    QVariantList rows;
    if (m_prefs) {
        ConfigMap section = m_prefs->get_pref_section(ALERTS);
        QStringList channels = section.keys();
        channels.sort();
        for (const QString &channel : channels) {
            // An entry that yields no collection gets no row, so the hint can show although the
            // section has keys.
            const AlertRuleCollectionPtr collection = BrimlaUserPrefs::collection_of(section.value(channel));
            if (!collection)
                continue;
            rows << QVariantMap{{QStringLiteral("channel"), channel},
                                {QStringLiteral("text"), count_text(int(collection->alert_rules().size()))}};
        }
    }
    m_rows = rows;
    m_info_msg = rows.isEmpty() ? QStringLiteral("Press (+) to create your first alert rule") : QString();
    emit rows_changed();
}

} // namespace brimla
