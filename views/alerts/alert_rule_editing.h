#pragma once
// The rules of the alert rule editor, free of any widget: the texts it shows, the first threshold
// of a new rule, the threshold step, the range-type switch, the ordering of a range, adding,
// moving and removing rules and actions, and which view edits or previews an action kind. The QML
// singleton AlertEditorRules hands them to the editor's QML files.
//
// The editor changes the collection it is given in place; the host decides whether that is the
// live collection or a copy that it stores on save.
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule.h"
#include "core/alerts/alert_rule_collection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla::alert_editor {

inline constexpr int MAX_RULES = 10;
inline constexpr int MAX_ALERTACTIONS = 10;
// Characters of a popup action's message.
inline constexpr int MAX_MESSAGE_LENGTH = 16;

// A number in its plain form (whole numbers without a fraction, others in their shortest form);
// empty text for null or anything that is no number.
QString plain_number(const QVariant &value);
// A number with exactly `precision` decimals; empty text for null.
QString fixed_number(const QVariant &value, int precision);

// The rule list's range text: low threshold, separator ("-" for a "-" rule, "->" otherwise) and
// high threshold joined by single spaces, each with `precision` decimals ("95.00 -> ").
QString range_text(const AlertRule &rule, int precision);
// "Delete Group {} {} {}?": the plain thresholds, "-" between them when both are set and
// non-zero, "->" otherwise.
QString delete_group_message(const AlertRule &rule);
// "Delete Action {}?" with the action's title escaped for markup.
QString delete_action_message(const BaseAlertAction &action);
// "Customize {} {} {}": the channel, ": low - high" while a rule is open, ": title" while an
// action is open.
QString editor_title(const QString &channel, const AlertRule *rule, const BaseAlertAction *action);

// The step of the threshold fields: (max - min) / 100, or 1.0 when that is 0.
double threshold_step(double min_value, double max_value);
// The bound a threshold field gets from one end of the channel range: none (infinite) for 0.
double field_bound(double bound, bool upper);
// The first threshold of a new rule: the largest of the minimum and every rule's high threshold,
// a rule without one (or with 0) counting as 0.
double new_rule_low_threshold(const AlertRuleCollection &collection, double min_value);

struct FieldVisibility
{
    bool low;
    bool high;
};
// The low field shows for "-" and ">=", the high field for "-" and "<=".
FieldVisibility field_visibility(const QString &range_type);

// The user chose a range type: the rule takes it; the threshold of a hidden field becomes null,
// that of a shown field takes the field's value; then the range is kept ordered.
void apply_range_type(AlertRule &rule, const QString &range_type, double low_field, double high_field);
// In a "-" rule whose low threshold is at least its high one, the high threshold becomes the low
// one. True when it changed.
bool keep_range_ordered(AlertRule &rule);

// Appends a new rule: enabled, ">=", the first threshold above, no high threshold, no actions,
// no delays. Nothing once the collection holds MAX_RULES rules.
AlertRulePtr add_rule(AlertRuleCollection &collection, double min_value);
// Swaps the rule with its neighbour (offset -1: the one before, +1: the one after). False at
// either end or for a rule not in the collection.
bool move_rule(AlertRuleCollection &collection, const AlertRule *rule, int offset);
// Removes the rule; a rule no longer in the list is logged as an error and false is answered.
bool remove_rule(AlertRuleCollection &collection, const AlertRule *rule);

// The actions offered for adding to the rule: the default collection less the kinds it has.
QList<AlertActionPtr> offered_actions(const AlertRule &rule);
// Appends the offered action of that exact class; nothing when the kind is not offered (the rule
// has it already) or the rule holds MAX_ALERTACTIONS actions.
AlertActionPtr add_offered_action(AlertRule &rule, const QString &class_name);
bool remove_action(AlertRule &rule, const BaseAlertAction *action);

// The exact class name of an action ("PopupAlertAction").
QString class_name(const BaseAlertAction &action);
// The QML type that edits or previews an action class; empty text for a class without one.
// Alert lights and shift lights, which the preferences never store but which may be built in
// memory, get the read-only editors and the title preview.
QString editor_view(const QString &class_name);
QString preview_view(const QString &class_name);
// The address of the kind's preview picture, kept in the module's resources.
QString preview_image_url(const BaseAlertAction &action);

} // namespace brimla::alert_editor

namespace brimla {

// The editor's rules for its QML files. Objects are passed as the collection, rule and action
// objects themselves; those it answers stay owned by their collection or rule.
class AlertEditorRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int MAX_RULES READ max_rules CONSTANT)
    Q_PROPERTY(int MAX_ALERTACTIONS READ max_alertactions CONSTANT)
    Q_PROPERTY(int MAX_MESSAGE_LENGTH READ max_message_length CONSTANT)

public:
    explicit AlertEditorRules(QObject *parent = nullptr) : QObject(parent) {}

    int max_rules() const { return alert_editor::MAX_RULES; }
    int max_alertactions() const { return alert_editor::MAX_ALERTACTIONS; }
    int max_message_length() const { return alert_editor::MAX_MESSAGE_LENGTH; }

    // The rules of a collection and the actions of a rule, in order (empty for null).
    Q_INVOKABLE QList<QObject *> rules(QObject *collection) const;
    Q_INVOKABLE QList<QObject *> actions(QObject *rule) const;
    Q_INVOKABLE QString class_name(QObject *action) const;

    Q_INVOKABLE QString plain_number(const QVariant &value) const { return alert_editor::plain_number(value); }
    Q_INVOKABLE QString range_text(QObject *rule, int precision) const;
    Q_INVOKABLE QString delete_group_message(QObject *rule) const;
    Q_INVOKABLE QString delete_action_message(QObject *action) const;
    Q_INVOKABLE QString editor_title(const QString &channel, QObject *rule, QObject *action) const;
    Q_INVOKABLE double threshold_step(double min_value, double max_value) const
    {
        return alert_editor::threshold_step(min_value, max_value);
    }
    Q_INVOKABLE double field_bound(double bound, bool upper) const { return alert_editor::field_bound(bound, upper); }
    // Whether the range type uses the low or the high threshold.
    Q_INVOKABLE bool shows_low(const QString &range_type) const { return alert_editor::field_visibility(range_type).low; }
    Q_INVOKABLE bool shows_high(const QString &range_type) const { return alert_editor::field_visibility(range_type).high; }

    Q_INVOKABLE void apply_range_type(QObject *rule, const QString &range_type, double low_field,
                                      double high_field) const;
    Q_INVOKABLE bool keep_range_ordered(QObject *rule) const;
    // Writes a field's value into the rule: "low", "high" (numbers), "activate", "deactivate"
    // (whole seconds).
    Q_INVOKABLE void set_rule_value(QObject *rule, const QString &field, double value) const;

    Q_INVOKABLE QObject *add_rule(QObject *collection, double min_value) const;
    Q_INVOKABLE bool move_rule(QObject *collection, QObject *rule, int offset) const;
    Q_INVOKABLE bool remove_rule(QObject *collection, QObject *rule) const;

    // [{title, image_source, class_name}] of the actions offered for the rule.
    Q_INVOKABLE QVariantList offered_actions(QObject *rule) const;
    Q_INVOKABLE QObject *add_offered_action(QObject *rule, const QString &class_name) const;
    Q_INVOKABLE bool remove_action(QObject *rule, QObject *action) const;

    // The colour of an action as four numbers; the shape of a popup action ("" for none stored).
    Q_INVOKABLE QVariantList action_color(QObject *action) const;
    Q_INVOKABLE void set_action_color(QObject *action, const QVariant &color) const;
    Q_INVOKABLE void set_popup_shape(QObject *action, const QString &shape) const;
    Q_INVOKABLE void set_popup_message(QObject *action, const QString &message) const;
    // The stored values an alert light or shift light shows (read-only editors).
    Q_INVOKABLE QVariant led_position(QObject *action) const;
    Q_INVOKABLE int flash_rate(QObject *action) const;

    Q_INVOKABLE QString editor_view(QObject *action) const;
    Q_INVOKABLE QString preview_view(QObject *action) const;
    Q_INVOKABLE QString preview_image_url(QObject *action) const;

private:
    // The objects handed to QML stay owned by their collection or rule.
    static QObject *keep_cpp_owned(QObject *object);
};

} // namespace brimla
