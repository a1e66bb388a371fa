/*
 * Carries out the edits of the alert rule editor and composes its texts. The functions in
 * alert_editor do the work on typed rules, actions and collections; AlertEditorRules is a thin
 * layer that casts the QObject pointers coming from QML, answers an empty or neutral value when a
 * cast fails, and otherwise calls them. List edits take the current list, change it and set it
 * back on its owner, so the collection or rule stays the one holder of state. Objects handed out
 * to QML are marked as owned by C++ first.
 */
#include "views/alerts/alert_rule_editing.h"
#include "core/util/checked_integer.h"

#include "core/alerts/alert_action_controller.h"
#include "core/util/config_map.h"
#include "core/util/logger.h"
#include "uix/text/markup.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brimla::alert_editor {

namespace {

bool is_number(const QVariant &value) { return !is_json_null(value) && is_json_number(value); }

std::optional<double> number_of(const QVariant &value)
{
    if (!is_number(value))
        return std::nullopt;
    return value.toDouble();
}

QString rules_text(const AlertRuleCollection &collection)
{
    QStringList texts;
    for (const AlertRulePtr &rule : collection.alert_rules())
        texts << rule->to_string();
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Whole values go through qint64 to avoid exponents: 1500000.0 gives "1500000", while 2.5 gives
// "2.5". The finite and 1e15 tests come first because casting a NaN or an out-of-range double to
// an integer is undefined.
QString plain_number(const QVariant &value)
{
    const auto number = number_of(value);
    if (!number)
        return QString();
    const double v = *number;
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString fixed_number(const QVariant &value, int precision)
{
    const auto number = number_of(value);
    if (!number)
        return QString();
    // A negative precision counts as 0, so 95.4 with precision -1 gives "95".
    return QString::number(*number, 'f', std::max(0, precision));
}

// The separator follows the rule's type, not its values. A null threshold leaves its side empty
// but keeps the spaces around the separator.
QString range_text(const AlertRule &rule, int precision)
{
    const QString separator = rule.range_type() == AlertRule::RANGE_BETWEEN ? QStringLiteral("-")
                                                                            : QStringLiteral("->");
    return fixed_number(rule.low_threshold(), precision) + QLatin1Char(' ') + separator + QLatin1Char(' ') +
           fixed_number(rule.high_threshold(), precision);
}

QString delete_group_message(const AlertRule &rule)
{
    const auto low = number_of(rule.low_threshold());
    const auto high = number_of(rule.high_threshold());
    // Here the values decide, not the range type, and 0 counts as not set: thresholds 0 and 50
    // read "0 -> 50", while 10 and 50 read "10 - 50".
    const bool between = low && high && *low != 0 && *high != 0;
    return QStringLiteral("Delete Group %1 %2 %3?")
        .arg(plain_number(rule.low_threshold()), between ? QStringLiteral("-") : QStringLiteral("->"),
             plain_number(rule.high_threshold()));
}

QString delete_action_message(const BaseAlertAction &action)
{
    return QStringLiteral("Delete Action %1?").arg(escape_markup(action.title()));
}

QString editor_title(const QString &channel, const AlertRule *rule, const BaseAlertAction *action)
{
    const QString range = rule ? QStringLiteral(": %1 - %2")
                                     .arg(plain_number(rule->low_threshold()), plain_number(rule->high_threshold()))
                               : QString();
    const QString action_part = action ? QStringLiteral(": %1").arg(action->title()) : QString();
    // All three texts are filled in by one arg() call, so a percent sign in a channel name or
    // title is not taken for a marker. Channel RPM with a rule from 10 to 50 and no action gives
    // "Customize RPM : 10 - 50 " with the trailing space kept.
    return QStringLiteral("Customize %1 %2 %3").arg(channel, range, action_part);
}

double threshold_step(double min_value, double max_value)
{
    const double step = (max_value - min_value) / 100.0;
    // A range of 0 to 200 steps by 2. Equal ends would give a step of 0, which moves nothing, and
    // an infinite or NaN range has no usable hundredth; both fall back to 1.0.
    return step == 0 || !std::isfinite(step) ? 1.0 : step;
}

// A lower bound of 0 becomes minus infinity and an upper one plus infinity, so the field is open
// on that side; NaN and infinite bounds are treated alike.
double field_bound(double bound, bool upper)
{
    if (bound == 0 || !std::isfinite(bound))
        return upper ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    return bound;
}

double new_rule_low_threshold(const AlertRuleCollection &collection, double min_value)
{
    // With a minimum of 0 and high thresholds 50, null and 80 this gives 80. Because a missing
    // threshold counts as 0, a minimum of -40 gives 0 as soon as one rule has no high threshold.
    double low = min_value;
    for (const AlertRulePtr &rule : collection.alert_rules())
        low = std::max(low, number_of(rule->high_threshold()).value_or(0.0));
    return low;
}

FieldVisibility field_visibility(const QString &range_type)
{
    // A range type other than the three named here shows neither field, and apply_range_type then
    // clears both thresholds.
    return {range_type == AlertRule::RANGE_BETWEEN || range_type == AlertRule::RANGE_GREATHER_THAN_EQUAL,
            range_type == AlertRule::RANGE_BETWEEN || range_type == AlertRule::RANGE_LESS_THAN_EQUAL};
}

void apply_range_type(AlertRule &rule, const QString &range_type, double low_field, double high_field)
{
    // The type must be set before the last step, since keep_range_ordered reads it back from the
    // rule. Fields 80 and 60 give 80 and 80 for "-", but 80 and null for ">=".
    rule.set_range_type(range_type);
    const FieldVisibility shown = field_visibility(range_type);
    rule.set_low_threshold(shown.low ? QVariant(low_field) : QVariant());
    rule.set_high_threshold(shown.high ? QVariant(high_field) : QVariant());
    keep_range_ordered(rule);
}

bool keep_range_ordered(AlertRule &rule)
{
    if (rule.range_type() != AlertRule::RANGE_BETWEEN)
        return false;
    const auto low = number_of(rule.low_threshold());
    const auto high = number_of(rule.high_threshold());
    // A missing end leaves nothing to compare, and equal ends already count as ordered, so neither
    // case reports a change.
    if (!low || !high || *low < *high || *low == *high)
        return false;
    // The low threshold wins: 80 to 60 becomes 80 to 80.
    rule.set_high_threshold(rule.low_threshold());
    return true;
}

AlertRulePtr add_rule(AlertRuleCollection &collection, double min_value)
{
    if (collection.alert_rules().size() >= MAX_RULES)
        return nullptr;
    // The first threshold is worked out before the append, so the new rule does not count towards
    // it.
    auto rule = std::make_shared<AlertRule>(true, AlertRule::RANGE_GREATHER_THAN_EQUAL,
                                            new_rule_low_threshold(collection, min_value), QVariant(), 0, 0);
    collection.append(rule);
    return rule;
}

bool move_rule(AlertRuleCollection &collection, const AlertRule *rule, int offset)
{
    // Works on a copy of the list; the collection changes only through set_alert_rules, after all
    // checks have passed. Rules are matched by object identity, so two rules with equal values
    // stay distinct.
    QList<AlertRulePtr> rules = collection.alert_rules();
    const auto it = std::find_if(rules.begin(), rules.end(), [rule](const AlertRulePtr &r) { return r.get() == rule; });
    if (it == rules.end())
        return false;
    const qsizetype index = it - rules.begin();
    // For the first rule and offset -1 this is -1, and for the last rule and +1 it equals the
    // size; both are refused without wrapping round.
    const qsizetype other = index + offset;
    if (offset == 0 || other < 0 || other >= rules.size())
        return false;
    rules.swapItemsAt(index, other);
    collection.set_alert_rules(rules);
    return true;
}

bool remove_rule(AlertRuleCollection &collection, const AlertRule *rule)
{
    QList<AlertRulePtr> rules = collection.alert_rules();
    const auto it = std::find_if(rules.begin(), rules.end(), [rule](const AlertRulePtr &r) { return r.get() == rule; });
    // The null test covers QML passing no rule or an object of another type. It also guards the
    // log text, which prints None in that case.
    if (!rule || it == rules.end()) {
        log_error(QStringLiteral("AlertRuleList: Error removing {} from {}: {}"),
                  rule ? rule->to_string() : QStringLiteral("None"), rules_text(collection),
                  QStringLiteral("the rule is not in the list"));
        return false;
    }
    rules.erase(it);
    collection.set_alert_rules(rules);
    return true;
}

QList<AlertActionPtr> offered_actions(const AlertRule &rule)
{
    return get_alertaction_default_collection(rule.alert_actions());
}

AlertActionPtr add_offered_action(AlertRule &rule, const QString &class_name)
{
    if (rule.alert_actions().size() >= MAX_ALERTACTIONS)
        return nullptr;
    // The offer is worked out again instead of being taken from the caller, so a tile picked from
    // an outdated selector adds nothing once the rule has that kind.
    for (const AlertActionPtr &action : offered_actions(rule)) {
        if (alert_editor::class_name(*action) != class_name)
            continue;
        QList<AlertActionPtr> actions = rule.alert_actions();
        actions.append(action);
        rule.set_alert_actions(actions);
        return action;
    }
    return nullptr;
}

bool remove_action(AlertRule &rule, const BaseAlertAction *action)
{
    QList<AlertActionPtr> actions = rule.alert_actions();
    const auto it =
        std::find_if(actions.begin(), actions.end(), [action](const AlertActionPtr &a) { return a.get() == action; });
    // Unlike remove_rule, an action that is not in the list is answered with false alone and not
    // logged.
    if (it == actions.end())
        return false;
    actions.erase(it);
    rule.set_alert_actions(actions);
    return true;
}

QString class_name(const BaseAlertAction &action) { return AlertActionControllerFactory::class_name(action); }

QString editor_view(const QString &class_name)
{
    // The values are QML file names without their ending, from which AlertActionViewFactory builds
    // the address. A new action class needs a row here and in preview_view, or the factory reports
    // that it has no view.
    static const QHash<QString, QString> table = {
        {QStringLiteral("ColorAlertAction"), QStringLiteral("ColorAlertActionEditorView")},
        {QStringLiteral("PopupAlertAction"), QStringLiteral("PopupAlertActionEditorView")},
        {QStringLiteral("LedAlertAction"), QStringLiteral("LedAlertActionEditorView")},
        {QStringLiteral("ShiftLightAlertAction"), QStringLiteral("ShiftLightAlertActionEditorView")},
    };
    return table.value(class_name);
}

QString preview_view(const QString &class_name)
{
    // Four classes share two preview types, so the views named here must cope with either of their
    // classes.
    static const QHash<QString, QString> table = {
        {QStringLiteral("ColorAlertAction"), QStringLiteral("ColorAlertActionPreviewView")},
        {QStringLiteral("PopupAlertAction"), QStringLiteral("ColorAlertActionPreviewView")},
        {QStringLiteral("LedAlertAction"), QStringLiteral("TitleAlertActionPreviewView")},
        {QStringLiteral("ShiftLightAlertAction"), QStringLiteral("TitleAlertActionPreviewView")},
    };
    return table.value(class_name);
}

QString preview_image_url(const BaseAlertAction &action)
{
    return QStringLiteral("qrc:/qt/qml/Brimla/Views/alerts/images/") + action.preview_image();
}

} // namespace brimla::alert_editor

namespace brimla {

namespace {

// These casts give null both for a null object and for one of another class, so the callers below
// need one test for both.
AlertRuleCollection *as_collection(QObject *object) { return qobject_cast<AlertRuleCollection *>(object); }
AlertRule *as_rule(QObject *object) { return qobject_cast<AlertRule *>(object); }
BaseAlertAction *as_action(QObject *object) { return qobject_cast<BaseAlertAction *>(object); }

// A value that is no list gives an empty colour, which set_action_color rejects by its size. A
// component that cannot be converted becomes 0.0.
QList<double> color_of(const QVariant &value)
{
    QList<double> color;
    const QVariantList list = value.toList();
    for (const QVariant &c : list)
        color << c.toDouble();
    return color;
}

} // namespace

// QML may take ownership of a parentless object returned from an invokable and garbage collect it.
// The rules and actions are held by shared pointers, so that would delete them a second time;
// marking them as C++ owned prevents it.
QObject *AlertEditorRules::keep_cpp_owned(QObject *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

QList<QObject *> AlertEditorRules::rules(QObject *collection) const
{
    QList<QObject *> out;
    // QML gets bare pointers, which do not keep a rule alive: they hold only as long as something
    // in C++ still shares it.
    if (auto *c = as_collection(collection))
        for (const AlertRulePtr &rule : c->alert_rules())
            out << keep_cpp_owned(rule.get());
    return out;
}

QList<QObject *> AlertEditorRules::actions(QObject *rule) const
{
    QList<QObject *> out;
    if (auto *r = as_rule(rule))
        for (const AlertActionPtr &action : r->alert_actions())
            out << keep_cpp_owned(action.get());
    return out;
}

QString AlertEditorRules::class_name(QObject *action) const
{
    auto *a = as_action(action);
    return a ? alert_editor::class_name(*a) : QString();
}

QString AlertEditorRules::range_text(QObject *rule, int precision) const
{
    auto *r = as_rule(rule);
    return r ? alert_editor::range_text(*r, precision) : QString();
}

QString AlertEditorRules::delete_group_message(QObject *rule) const
{
    auto *r = as_rule(rule);
    return r ? alert_editor::delete_group_message(*r) : QString();
}

QString AlertEditorRules::delete_action_message(QObject *action) const
{
    auto *a = as_action(action);
    return a ? alert_editor::delete_action_message(*a) : QString();
}

QString AlertEditorRules::editor_title(const QString &channel, QObject *rule, QObject *action) const
{
    return alert_editor::editor_title(channel, as_rule(rule), as_action(action));
}

void AlertEditorRules::apply_range_type(QObject *rule, const QString &range_type, double low_field,
                                        double high_field) const
{
    if (auto *r = as_rule(rule))
        alert_editor::apply_range_type(*r, range_type, low_field, high_field);
}

bool AlertEditorRules::keep_range_ordered(QObject *rule) const
{
    auto *r = as_rule(rule);
    return r && alert_editor::keep_range_ordered(*r);
}

// Does not restore the order of the range: a low threshold above the high one stays until
// keep_range_ordered is called. An unknown field name changes nothing.
void AlertEditorRules::set_rule_value(QObject *rule, const QString &field, double value) const
{
    auto *r = as_rule(rule);
    if (!r)
        return;
    if (field == QLatin1String("low"))
        r->set_low_threshold(value);
    else if (field == QLatin1String("high"))
        r->set_high_threshold(value);
    else if (field == QLatin1String("activate") || field == QLatin1String("deactivate")) {
        // Seconds beyond an int are no delay: the field keeps its value.
        const std::optional<int> seconds = checked_integer<int>(value);
        if (!seconds)
            return;
        if (field == QLatin1String("activate"))
            r->set_activate_sec(*seconds);
        else
            r->set_deactivate_sec(*seconds);
    }
}

QObject *AlertEditorRules::add_rule(QObject *collection, double min_value) const
{
    auto *c = as_collection(collection);
    // The shared pointer returned here ends with this statement, so the pointer given to QML
    // relies on the collection's own share. A full collection answers null, which keep_cpp_owned
    // lets through.
    return c ? keep_cpp_owned(alert_editor::add_rule(*c, min_value).get()) : nullptr;
}

bool AlertEditorRules::move_rule(QObject *collection, QObject *rule, int offset) const
{
    auto *c = as_collection(collection);
    return c && alert_editor::move_rule(*c, as_rule(rule), offset);
}

bool AlertEditorRules::remove_rule(QObject *collection, QObject *rule) const
{
    auto *c = as_collection(collection);
    // A null rule is passed on rather than stopped here, so the failed removal still reaches the
    // log.
    return c && alert_editor::remove_rule(*c, as_rule(rule));
}

QVariantList AlertEditorRules::offered_actions(QObject *rule) const
{
    QVariantList out;
    auto *r = as_rule(rule);
    if (!r)
        return out;
    // Plain maps are handed out instead of the action objects, whose shared pointers are released
    // with this list. The keys match what create_selector reads, and class_name is what
    // add_offered_action takes back.
    for (const AlertActionPtr &action : alert_editor::offered_actions(*r))
        out << QVariantMap{{QStringLiteral("title"), action->title()},
                           {QStringLiteral("image_source"), alert_editor::preview_image_url(*action)},
                           {QStringLiteral("class_name"), alert_editor::class_name(*action)}};
    return out;
}

QObject *AlertEditorRules::add_offered_action(QObject *rule, const QString &class_name) const
{
    auto *r = as_rule(rule);
    return r ? keep_cpp_owned(alert_editor::add_offered_action(*r, class_name).get()) : nullptr;
}

bool AlertEditorRules::remove_action(QObject *rule, QObject *action) const
{
    auto *r = as_rule(rule);
    return r && alert_editor::remove_action(*r, as_action(action));
}

QVariantList AlertEditorRules::action_color(QObject *action) const
{
    QVariantList out;
    // The cast also accepts classes derived from ColorAlertAction; for other actions the list
    // stays empty.
    if (auto *a = qobject_cast<ColorAlertAction *>(action))
        for (double c : a->color_rgba())
            out << c;
    return out;
}

void AlertEditorRules::set_action_color(QObject *action, const QVariant &color) const
{
    const QList<double> c = color_of(color);
    // All four components are required: [1, 0, 0] is dropped and the action keeps its colour, as
    // there is no default alpha here.
    if (c.size() != 4)
        return;
    if (auto *a = qobject_cast<ColorAlertAction *>(action))
        a->set_color_rgba(c);
}

void AlertEditorRules::set_popup_shape(QObject *action, const QString &shape) const
{
    if (auto *a = qobject_cast<PopupAlertAction *>(action))
        a->set_shape(shape);
}

void AlertEditorRules::set_popup_message(QObject *action, const QString &message) const
{
    if (auto *a = qobject_cast<PopupAlertAction *>(action))
        a->set_message(message);
}

QVariant AlertEditorRules::led_position(QObject *action) const
{
    auto *a = qobject_cast<LedAlertAction *>(action);
    // Null or another kind of action gives an invalid variant, which QML sees as undefined.
    return a ? a->led_position() : QVariant();
}

int AlertEditorRules::flash_rate(QObject *action) const
{
    if (auto *a = qobject_cast<LedAlertAction *>(action))
        return a->flash_rate();
    if (auto *a = qobject_cast<ShiftLightAlertAction *>(action))
        return a->flash_rate();
    // Also the answer for null and for kinds without a flash rate, so a caller cannot tell these
    // from a stored 0.
    return 0;
}

QString AlertEditorRules::editor_view(QObject *action) const
{
    auto *a = as_action(action);
    // Empty text means either no action or a class without a row.
    return a ? alert_editor::editor_view(alert_editor::class_name(*a)) : QString();
}

QString AlertEditorRules::preview_view(QObject *action) const
{
    auto *a = as_action(action);
    return a ? alert_editor::preview_view(alert_editor::class_name(*a)) : QString();
}

QString AlertEditorRules::preview_image_url(QObject *action) const
{
    auto *a = as_action(action);
    return a ? alert_editor::preview_image_url(*a) : QString();
}

} // namespace brimla
