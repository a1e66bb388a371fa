/*
 * Lets the user pick a gauge's channel or channels and customize each one's overrides and alert
 * rules. The available channels and the gauge configuration arrive independently; rebuild_rows
 * merges them into the list of rows, and a tap on a row changes the choice, writes it into the
 * configuration and then signals. Customizing works on a session, m_session, that holds copies of
 * one channel's overrides and rules: channel_customize fills it and hands it to the popup,
 * save_customized_channel writes it back, and restore_channel_defaults empties its overrides. The
 * session has to exist before either of the last two does anything.
 */
#include "gauge/editor/base_channel_gauge_customization_view.h"

#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/editor/channel_override_logic.h"
#include "gauge/editor/gauge_config_map.h"
#include "uix/popup/overlay_host.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QQmlEngine>

#include <algorithm>

namespace brimla {

namespace keys = gauge_config_map;

namespace {

// Writes an object into a property of its own pointer type (or a var).
void write_object(QObject *target, const char *name, QObject *object)
{
    const int index = target->metaObject()->indexOfProperty(name);
    if (index < 0) {
        log_warning("BaseChannelGaugeCustomizationView: {} has no property {}",
                    QString::fromLatin1(target->metaObject()->className()), QString::fromLatin1(name));
        return;
    }
    const QMetaProperty property = target->metaObject()->property(index);
    // The variant is built with the property's exact pointer type from the address of the pointer,
    // so no conversion is needed on writing. The object's class is not checked here: the caller
    // must pass one that fits the property. Other property types, such as var, get a plain QObject
    // pointer.
    if (property.metaType().flags() & QMetaType::PointerToQObject)
        property.write(target, QVariant(property.metaType(), &object));
    else
        property.write(target, QVariant::fromValue(object));
}

// A JS function that calls the object's invokable method (the popup's content holds its
// save action as a function).
QJSValue js_call(QJSEngine *engine, QObject *target, const QString &method)
{
    // Without this, the engine could take ownership of an object that has no parent and delete it
    // during garbage collection.
    QQmlEngine::setObjectOwnership(target, QQmlEngine::CppOwnership);
    // The outer function binds the object and the method name, which leaves a function without
    // arguments. The method is looked up by name at each call, so it must be invokable from QML.
    QJSValue factory = engine->evaluate(QStringLiteral("(function(t, m) { return function() { t[m]() } })"));
    return factory.call({engine->newQObject(target), QJSValue(method)});
}

} // namespace

BaseChannelGaugeCustomizationView::BaseChannelGaugeCustomizationView(QQuickItem *parent)
    : BaseGaugeCustomizationView(parent), m_clock(Clock::default_clock())
{
    // The channels are asked for on the frame after construction, once the editor has bound
    // the tab's events.
    m_clock->schedule(0, this, [this] {
        // The answer may come after the view is gone; the guarded pointer is then null and the
        // answer is dropped.
        QPointer<BaseChannelGaugeCustomizationView> guard(this);
        ask_for_channels([guard](const QList<ChannelMeta> &channels) {
            if (guard)
                guard->set_available_channels(channels);
        });
    });
}

BaseChannelGaugeCustomizationView::~BaseChannelGaugeCustomizationView() = default;

void BaseChannelGaugeCustomizationView::set_multi_select(bool on)
{
    if (m_multi_select == on)
        return;
    // Only the flag changes here. Each mode keeps its choice in its own member, filled by
    // on_gauge_config, so the mode has to be set before the configuration is read.
    m_multi_select = on;
    emit multi_select_changed();
}

void BaseChannelGaugeCustomizationView::set_available_channels(const QList<ChannelMeta> &channels)
{
    m_available_channels = channels;
    // Kept apart from the list itself, so that an empty list that has arrived still counts as an
    // answer.
    m_have_channels = true;
    emit available_channels_changed();
    rebuild_rows();
}

QVariantList BaseChannelGaugeCustomizationView::available_channels_variant() const
{
    return channel_metas_to_variant(m_available_channels);
}

void BaseChannelGaugeCustomizationView::set_available_channels_variant(const QVariantList &channels)
{
    set_available_channels(channel_metas_from_variant(channels));
}

std::optional<ChannelMeta> BaseChannelGaugeCustomizationView::_get_channel_metadata(const QString &name) const
{
    for (const ChannelMeta &meta : m_available_channels)
        if (meta.name == name)
            return meta;
    return std::nullopt;
}

QStringList BaseChannelGaugeCustomizationView::chosen_channels() const
{
    if (m_multi_select)
        return m_multi_choice;
    return m_single_choice ? QStringList{*m_single_choice} : QStringList();
}

void BaseChannelGaugeCustomizationView::on_gauge_config()
{
    ConfigMap section = gauge_config();
    if (m_multi_select) {
        // Duplicates and order are tidied in memory only; the section keeps its stored list until
        // write_choice next runs.
        m_multi_choice = keys::channel_names(section);
        m_multi_choice.removeDuplicates();
        std::sort(m_multi_choice.begin(), m_multi_choice.end());
    } else {
        const QVariant stored = section.value(keys::CHANNEL);
        // In single mode a stored list is also replaced in the section, without a signal: a list
        // of "A" and "B" becomes the plain name "A", and a list without names becomes null.
        if (const auto list = as_config_list(stored)) {
            // A list (from a multi-channel kind) is read as its first name.
            const QStringList names = keys::channel_names(section);
            if (names.isEmpty()) {
                m_single_choice.reset();
                section.set_value(keys::CHANNEL, json_null());
            } else {
                m_single_choice = names.first();
                section.set_value(keys::CHANNEL, names.first());
            }
        } else if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) {
            m_single_choice = stored.toString();
        } else {
            // A missing value, null or an empty string means that nothing is chosen; the section
            // is left as it is.
            m_single_choice.reset();
        }
    }
    // Before the channels arrive there is nothing to list; set_available_channels builds the rows
    // then, so either order of arrival works.
    if (m_have_channels)
        rebuild_rows();
}

// Rows come from the available channels alone, each name once and sorted. A chosen channel that is
// not available gets no row but stays in the choice, so in multi mode the next write_choice stores
// it again.
void BaseChannelGaugeCustomizationView::rebuild_rows()
{
    QStringList names;
    for (const ChannelMeta &meta : std::as_const(m_available_channels))
        if (!names.contains(meta.name))
            names << meta.name;
    std::sort(names.begin(), names.end());
    const QStringList chosen = chosen_channels();
    m_rows.clear();
    int first_selected = -1;
    for (int i = 0; i < names.size(); ++i) {
        const bool selected = chosen.contains(names.at(i));
        if (selected && first_selected < 0)
            first_selected = i;
        m_rows << QVariantMap{{QStringLiteral("index"), i},
                              {QStringLiteral("text"), names.at(i)},
                              {QStringLiteral("channel"), names.at(i)},
                              {QStringLiteral("selected"), selected}};
    }
    // 1.0 stands for the first row or no selection at all. With 10 names and the first selected
    // one at index 4 the position is 1 - 4 / 10 = 0.6; the cast keeps the division from being done
    // in integers.
    const double position = first_selected > 0 ? 1.0 - double(first_selected) / names.size() : 1.0;
    emit rows_changed();
    if (position != m_scroll_position) {
        m_scroll_position = position;
        emit scroll_position_changed();
    }
}

void BaseChannelGaugeCustomizationView::set_row_selected(int index, bool selected)
{
    // The list holds variants, so the map is taken out, changed and put back. There is no range
    // check and no signal here: callers check the index and emit rows_changed once after their
    // last change.
    QVariantMap row = m_rows.at(index).toMap();
    row.insert(QStringLiteral("selected"), selected);
    m_rows[index] = row;
}

void BaseChannelGaugeCustomizationView::write_choice()
{
    // Callers check has_gauge_config() first. Changes go through this section object and are not
    // handed back afterwards. With no single choice the key is set to null, not removed.
    ConfigMap section = gauge_config();
    if (m_multi_select)
        section.set_value(keys::CHANNEL, m_multi_choice);
    else if (m_single_choice)
        section.set_value(keys::CHANNEL, *m_single_choice);
    else
        section.set_value(keys::CHANNEL, json_null());
}

void BaseChannelGaugeCustomizationView::toggle_row(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    if (m_rows.at(index).toMap().value(QStringLiteral("selected")).toBool())
        channel_deselected(index, false);
    else
        channel_selected(index, true);
}

void BaseChannelGaugeCustomizationView::channel_selected(int index, bool)
{
    if (index < 0 || index >= m_rows.size() || !has_gauge_config())
        return;
    const QString name = m_rows.at(index).toMap().value(QStringLiteral("channel")).toString();
    if (m_multi_select) {
        // The rows are changed in place, because rebuild_rows would also recompute the scroll
        // position.
        set_row_selected(index, true);
        if (!m_multi_choice.contains(name))
            m_multi_choice << name;
        // Sorting as in on_gauge_config makes the stored list independent of the order of the
        // taps.
        std::sort(m_multi_choice.begin(), m_multi_choice.end());
    } else {
        for (int i = 0; i < m_rows.size(); ++i)
            set_row_selected(i, i == index);
        m_single_choice = name;
    }
    // The choice is written before the signals go out, so whoever reacts to them reads the new
    // configuration.
    write_choice();
    emit rows_changed();
    emit config_updated();
}

void BaseChannelGaugeCustomizationView::channel_deselected(int index, bool)
{
    if (index < 0 || index >= m_rows.size() || !has_gauge_config())
        return;
    const QString name = m_rows.at(index).toMap().value(QStringLiteral("channel")).toString();
    if (m_multi_select) {
        set_row_selected(index, false);
        m_multi_choice.removeAll(name);
        std::sort(m_multi_choice.begin(), m_multi_choice.end());
    } else {
        // Leaves before anything is changed or signalled, so the single choice stays. Multi mode
        // does not ask allow_deselect(), and its last channel can be removed, which stores an
        // empty list.
        if (!allow_deselect())
            return;
        set_row_selected(index, false);
        m_single_choice.reset();
    }
    write_choice();
    emit rows_changed();
    emit config_updated();
}

std::tuple<double, double, int> BaseChannelGaugeCustomizationView::default_range(const QString &channel) const
{
    double min = DEFAULT_MINVAL;
    double max = DEFAULT_MAXVAL;
    int precision = DEFAULT_PRECISION;
    if (const auto meta = _get_channel_metadata(channel)) {
        min = meta->min;
        max = meta->max;
        // In multi mode the channel's own range still applies, but the precision stays at
        // DEFAULT_PRECISION. A channel without metadata gets all three defaults.
        if (!m_multi_select)
            precision = meta->precision;
    }
    return {min, max, precision};
}

AlertRuleCollectionPtr BaseChannelGaugeCustomizationView::stored_alert_rules(const QString &channel) const
{
    auto *prefs = settings() ? qobject_cast<BrimlaUserPrefs *>(settings()->userPrefs()) : nullptr;
    if (prefs)
        if (const AlertRuleCollectionPtr stored = prefs->get_alertrules(channel))
            return stored;
    // The result is never null: a channel without stored rules gets a new, empty collection that
    // is not stored until store_alert_rules is called with it. A stored collection is returned
    // itself, so a caller that edits must copy it first.
    return std::make_shared<AlertRuleCollection>(channel);
}

void BaseChannelGaugeCustomizationView::store_alert_rules(const QString &channel, const AlertRuleCollectionPtr &rules) const
{
    auto *prefs = settings() ? qobject_cast<BrimlaUserPrefs *>(settings()->userPrefs()) : nullptr;
    if (!prefs) {
        log_warning("BaseChannelGaugeCustomizationView: No preferences to store the alert rules of {}", channel);
        return;
    }
    prefs->set_alertrules(channel, rules);
}

void BaseChannelGaugeCustomizationView::channel_customize(int index)
{
    if (index < 0 || index >= m_rows.size() || !has_gauge_config())
        return;
    const QVariantMap row = m_rows.at(index).toMap();
    if (!row.value(QStringLiteral("selected")).toBool())
        return;
    const QString name = row.value(QStringLiteral("channel")).toString();

    // 1. The channel's entry exists from now on; the popup works on a copy of it.
    ConfigMap section = gauge_config();
    ConfigMap entry = section.child(keys::OVERRIDES).child(name);
    // Both the overrides and the rules are copies, so edits in the popup stay out of the
    // configuration and the preferences until save_customized_channel runs. Opening another
    // channel replaces the session and drops what was not saved.
    Session session{name, entry.deep_copy(), stored_alert_rules(name)->copy()};
    m_session = session;

    // 2. The popup.
    QQmlEngine *engine = qmlEngine(this);
    const auto popup = build_alerts_editor_popup(engine);
    const auto [min, max, precision] = default_range(name);
    if (!popup) {
        log_warning("BaseChannelGaugeCustomizationView: No Customize Channel popup for {}", name);
        return;
    }
    auto *overrides = qobject_cast<ChannelOverrideLogic *>(popup->overrides_tab);
    if (!overrides) {
        log_error("BaseChannelGaugeCustomizationView: The popup's overrides tab is not a ChannelOverrideEditor");
        return;
    }
    if (QQuickItem *overlay = uix::OverlayHost().root_item())
        popup->dialog->setProperty("parent", QVariant::fromValue<QObject *>(overlay));

    // 4. SAVE goes to this channel.
    if (QObject *content = popup->dialog->property("preferences").value<QObject *>()) {
        // The save action is named by a string, so renaming save_customized_channel means changing
        // this text too. Without an engine no JS function can be made and the property is left
        // alone.
        if (engine)
            content->setProperty("popup_save_callback",
                                 QVariant::fromValue(js_call(engine, this, QStringLiteral("save_customized_channel"))));
    }

    // 5. The overrides tab on the copy.
    overrides->initialize(min, max, precision, m_session->overrides);
    overrides->set_enable_color(override_color());
    // The tab keeps this callback, possibly for longer than the view lives, so it holds a guarded
    // pointer instead of this.
    QPointer<BaseChannelGaugeCustomizationView> guard(this);
    overrides->use_defaults_callback = [guard] {
        if (guard)
            guard->restore_channel_defaults();
    };

    // 6. The alerts tab on a copy of the stored rules.
    give_alerts_tab(*popup, *m_session);

    // 7.
    QMetaObject::invokeMethod(popup->dialog, "open");
}

void BaseChannelGaugeCustomizationView::give_alerts_tab(const CustomizeChannelPopup &popup, const Session &session) const
{
    QQuickItem *alerts = popup.alerts_tab;
    if (!alerts)
        return;
    const ConfigMap &overrides = session.overrides;
    const auto [min, max, precision] = default_range(session.channel);
    // An override counts only if it is a number; a missing or other value falls back to the
    // channel's default. With a default maximum of 100 and an override of 80 the tab gets 80. The
    // precision is cut to an integer, so 2.9 becomes 2.
    auto number = [&overrides](const QString &key, double fallback) {
        const QVariant value = overrides.value(key);
        return is_json_number(value) ? value.toDouble() : fallback;
    };
    // The tab receives a bare pointer while the session's shared pointer keeps the collection
    // alive. It is the same object that save_customized_channel stores, so changes made to it in
    // the tab are what gets saved.
    write_object(alerts, "alertrule_collection", session.alert_rules.get());
    alerts->setProperty("channel", session.channel);
    alerts->setProperty("min_value", number(keys::MIN_VALUE, min));
    alerts->setProperty("max_value", number(keys::MAX_VALUE, max));
    alerts->setProperty("precision", int(number(keys::PRECISION, precision)));
}

void BaseChannelGaugeCustomizationView::save_customized_channel()
{
    if (!m_session || !has_gauge_config())
        return;
    ConfigMap section = gauge_config();
    // Overrides go to the gauge configuration and alert rules to the user preferences. Both are
    // written before config_updated is emitted, and the popup is dismissed last.
    section.child(keys::OVERRIDES).set_value(m_session->channel, QVariant::fromValue(m_session->overrides));
    store_alert_rules(m_session->channel, m_session->alert_rules);
    emit config_updated();
    if (const auto popup = cached_alerts_editor_popup())
        QMetaObject::invokeMethod(popup->dialog, "dismiss");
}

void BaseChannelGaugeCustomizationView::restore_channel_defaults()
{
    if (!m_session || !has_gauge_config())
        return;
    ConfigMap section = gauge_config();
    // Takes effect in the configuration at once, without waiting for SAVE; the alert rules are not
    // touched. A later SAVE puts an entry back with whatever the session's map holds by then.
    section.child(keys::OVERRIDES).remove(m_session->channel);
    m_session->overrides = ConfigMap();
    const auto [min, max, precision] = default_range(m_session->channel);
    if (const auto popup = cached_alerts_editor_popup()) {
        // The tab was set up on the map just replaced, so it is initialized again on the new,
        // empty one.
        if (auto *overrides = qobject_cast<ChannelOverrideLogic *>(popup->overrides_tab))
            overrides->initialize(min, max, precision, m_session->overrides);
    }
    emit config_updated();
}

std::optional<ConfigMap> BaseChannelGaugeCustomizationView::customized_overrides() const
{
    // No value means that no channel has been customized yet, which differs from an empty map: a
    // session without overrides.
    if (!m_session)
        return std::nullopt;
    return m_session->overrides;
}

AlertRuleCollectionPtr BaseChannelGaugeCustomizationView::customized_alert_rules() const
{
    return m_session ? m_session->alert_rules : nullptr;
}

} // namespace brimla
