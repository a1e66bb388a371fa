// The alert rule editor's rules without a window: texts, first thresholds, steps, the range-type
// switch and its ordering, adding, moving and removing rules and actions, the views of each
// action kind, and the channel list's texts.
#include "core/util/logger.h"
#include "views/alerts/alert_rule_editing.h"
#include "views/alerts/alert_rules_list.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::alert_editor;

namespace {

// An enabled rule. A null threshold marks the side that the range type does not use, which is why
// the thresholds are QVariants and not doubles.
AlertRulePtr rule(const QString &range, const QVariant &low, const QVariant &high)
{
    return std::make_shared<AlertRule>(true, range, low, high);
}

// One "-" rule per entry, each with the low threshold 1 and in the order given. An entry may be
// null, which gives a rule without a high threshold.
AlertRuleCollectionPtr collection_with_highs(const QVariantList &highs)
{
    auto c = std::make_shared<AlertRuleCollection>(QStringLiteral("RPM"));
    for (const QVariant &high : highs)
        c->append(rule(QStringLiteral("-"), 1, high));
    return c;
}

// Compares actions by kind and order, as two actions of one kind are still different objects.
QStringList class_names(const QList<AlertActionPtr> &actions)
{
    QStringList names;
    for (const AlertActionPtr &a : actions)
        names << class_name(*a);
    return names;
}

} // namespace

// The editor's functions are called directly on rules and collections that each test builds for
// itself. They report through their return value whether anything changed, so the tests check both
// that value and the rule or collection afterwards.
class TestAlertRuleEditing : public QObject
{
    Q_OBJECT

private slots:
    void range_texts_carry_the_precision_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        // A null threshold leaves its side of the arrow empty, and the integer 95 gets the same
        // two decimals as a double would.
        QTest::newRow("and up") << ">=" << QVariant(95) << QVariant() << 2 << "95.00 -> ";
        QTest::newRow("between") << "-" << QVariant(10) << QVariant(20.0) << 2 << "10.00 - 20.00";
        QTest::newRow("up to") << "<=" << QVariant() << QVariant(800) << 0 << " -> 800";
        // The text is rounded and not cut: 1.26 at one decimal reads 1.3.
        QTest::newRow("rounded") << "-" << QVariant(1.26) << QVariant(2.5) << 1 << "1.3 - 2.5";
    }
    void range_texts_carry_the_precision()
    {
        QFETCH(QString, range);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(int, precision);
        QFETCH(QString, text);
        QCOMPARE(range_text(*rule(range, low, high), precision), text);
    }

    void delete_texts_name_the_range_and_escape_the_title_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<QString>("message");
        QTest::newRow("both set") << "-" << QVariant(10) << QVariant(20) << "Delete Group 10 - 20?";
        QTest::newRow("only low") << ">=" << QVariant(95.5) << QVariant() << "Delete Group 95.5 -> ?";
        // A threshold of 0 is printed, but the text takes the arrow that an open range has: "0 ->
        // 20", where 10 and 20 give "10 - 20".
        QTest::newRow("a zero threshold") << "-" << QVariant(0) << QVariant(20) << "Delete Group 0 -> 20?";
        // The low threshold is null and prints as nothing, which leaves two blanks after "Group".
        // The whole number 3000.0 loses its decimals.
        QTest::newRow("whole decimals") << "<=" << QVariant() << QVariant(3000.0) << "Delete Group  -> 3000?";
    }
    void delete_texts_name_the_range_and_escape_the_title()
    {
        QFETCH(QString, range);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(QString, message);
        QCOMPARE(delete_group_message(*rule(range, low, high)), message);
        // The user's message goes into markup escaped.
        PopupAlertAction action(QStringLiteral("[b]Oil[/b] & go"));
        // The brackets become &bl; and &br; and the ampersand &amp;. The ampersand must not be
        // replaced after the brackets, or their own escapes would be escaped again.
        QCOMPARE(delete_action_message(action), QStringLiteral("Delete Action Popup: \"&bl;b&br;Oil&bl;/b&br; &amp; go\"?"));
    }

    void the_title_names_the_open_rule_and_action()
    {
        auto r = rule(QStringLiteral(">="), 100, QVariant());
        PopupAlertAction alert(QStringLiteral("Alert"));
        // The title puts " - " between the thresholds whatever the range type, so the null high
        // threshold of this ">=" rule leaves a blank end.
        QCOMPARE(editor_title(QStringLiteral("RPM"), r.get(), &alert), QStringLiteral("Customize RPM : 100 -  : Popup: \"Alert\""));
        QCOMPARE(editor_title(QStringLiteral("RPM"), r.get(), nullptr), QStringLiteral("Customize RPM : 100 -  "));
        // Without a rule and an action their parts are empty, and the blanks between the parts
        // remain.
        QCOMPARE(editor_title(QStringLiteral("Oil"), nullptr, nullptr), QStringLiteral("Customize Oil  "));
    }

    void the_threshold_step_and_bounds_follow_the_range()
    {
        // One step is a hundredth of the range: 8000 / 100 is 80, and -10 to 10 gives 20 / 100, or
        // 0.2. An empty range would give a step of 0 that never moves the value, so it falls back
        // to 1.
        QCOMPARE(threshold_step(0, 8000), 80.0);
        QCOMPARE(threshold_step(0, 0), 1.0);
        QCOMPARE(threshold_step(-10, 10), 0.2);
        // A limit of 0 means no limit and becomes infinity on its own side. std::isinf is true for
        // both infinities, so the sign is checked as well.
        QVERIFY(std::isinf(field_bound(0, false)) && field_bound(0, false) < 0);
        QVERIFY(std::isinf(field_bound(0, true)) && field_bound(0, true) > 0);
        QCOMPARE(field_bound(-10, false), -10.0);
        QCOMPARE(field_bound(8000, true), 8000.0);
    }

    void a_new_rule_starts_above_every_high_threshold_data()
    {
        QTest::addColumn<QVariantList>("highs");
        QTest::addColumn<double>("min_value");
        QTest::addColumn<double>("low");
        QTest::newRow("no rules") << QVariantList{} << -10.0 << -10.0;
        // The low threshold is the largest of the channel minimum and the high thresholds, where
        // null counts as 0: -10, 3000 and 0 give 3000.
        QTest::newRow("3000 and null") << QVariantList{3000, QVariant()} << -10.0 << 3000.0;
        // The null raises the start from the minimum of -10 to 0, while an empty collection keeps
        // -10.
        QTest::newRow("only null counts as 0") << QVariantList{QVariant()} << -10.0 << 0.0;
        QTest::newRow("minimum above them") << QVariantList{50} << 100.0 << 100.0;
    }
    void a_new_rule_starts_above_every_high_threshold()
    {
        QFETCH(QVariantList, highs);
        QFETCH(double, min_value);
        QFETCH(double, low);
        auto c = collection_with_highs(highs);
        const AlertRulePtr added = add_rule(*c, min_value);
        QVERIFY(added);
        // The new rule goes to the end of the collection, and the pointer returned is the stored
        // rule itself, so a caller can open it at once.
        QCOMPARE(c->alert_rules().last(), added);
        QCOMPARE(added->low_threshold().toDouble(), low);
        QVERIFY(added->high_threshold().isNull());
        QCOMPARE(added->range_type(), QStringLiteral(">="));
        QVERIFY(added->enabled());
        QCOMPARE(added->activate_sec().toInt(), 0);
        QCOMPARE(added->deactivate_sec().toInt(), 0);
        QVERIFY(added->alert_actions().isEmpty());
    }

    void at_most_ten_rules()
    {
        // With parentheses this is a list of nine entries of 1, so nine rules. Braces would make a
        // list of the two entries 9 and 1.
        auto c = collection_with_highs(QVariantList(9, 1));
        QVERIFY(add_rule(*c, 0));
        QCOMPARE(c->alert_rules().size(), MAX_RULES);
        // The eleventh rule is refused with a null pointer and the collection stays as it was, so
        // callers have to check the result.
        QVERIFY(!add_rule(*c, 0));
        QCOMPARE(c->alert_rules().size(), MAX_RULES);
    }

    void the_range_type_switch_clears_hidden_thresholds_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        // fields show 40 (low) and 70 (high)
        QTest::newRow("between to and up") << "-" << ">=" << QVariant(40.0) << QVariant();
        QTest::newRow("and up to between") << ">=" << "-" << QVariant(40.0) << QVariant(70.0);
        QTest::newRow("between to up to") << "-" << "<=" << QVariant() << QVariant(70.0);
    }
    void the_range_type_switch_clears_hidden_thresholds()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        // The rule starts with 10 and 20 so that the 40 and 70 expected below can come from the
        // fields alone and not from its old thresholds.
        auto r = rule(from, 10, 20);
        apply_range_type(*r, to, 40, 70);
        QCOMPARE(r->range_type(), to);
        QCOMPARE(r->low_threshold(), low);
        QCOMPARE(r->high_threshold(), high);
        // A field is shown exactly when its threshold is set after the switch. Were the two to
        // differ, a hidden field could leave a threshold behind that the user cannot see.
        const FieldVisibility shown = field_visibility(to);
        QCOMPARE(shown.low, !low.isNull());
        QCOMPARE(shown.high, !high.isNull());
    }

    void a_between_range_stays_ordered()
    {
        auto r = rule(QStringLiteral("-"), 30, 20);
        // The first call raises the high threshold from 20 to the low one, 30, and returns true.
        // The second finds 30 and 30 in order and returns false, so equal thresholds are allowed.
        QVERIFY(keep_range_ordered(*r));
        QCOMPARE(r->high_threshold().toDouble(), 30.0);
        QVERIFY(!keep_range_ordered(*r));
        // Only "-" rules are ordered.
        auto up = rule(QStringLiteral(">="), 30, 20);
        QVERIFY(!keep_range_ordered(*up));
        QCOMPARE(up->high_threshold().toDouble(), 20.0);
        // Switching to "-" with the high field below the low one orders the new range.
        auto switched = rule(QStringLiteral(">="), 500, QVariant());
        // The fields show 500 and 100. The low one wins, and the high threshold becomes 500.
        apply_range_type(*switched, QStringLiteral("-"), 500, 100);
        QCOMPARE(switched->high_threshold().toDouble(), 500.0);
    }

    void rules_move_and_are_removed()
    {
        auto c = collection_with_highs({1, 2, 3});
        // This list shares ownership of the rules, so rules[2] can still be passed safely after
        // the collection has dropped it.
        const QList<AlertRulePtr> rules = c->alert_rules();
        // The last argument is the direction, 1 towards the end. By their high thresholds the
        // rules go from 1, 2, 3 to 2, 1, 3, then to 2, 3, 1, and the removal leaves 2, 1.
        QVERIFY(move_rule(*c, rules[0].get(), 1));
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[0], rules[2]}));
        QVERIFY(!move_rule(*c, rules[1].get(), -1)); // first already
        QVERIFY(!move_rule(*c, rules[2].get(), 1));  // last already
        QVERIFY(move_rule(*c, rules[2].get(), -1));
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[2], rules[0]}));
        QVERIFY(remove_rule(*c, rules[2].get()));
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[0]}));
        // A rule that is gone already is logged and nothing changes.
        Logger::install();
        // The history is emptied first, so the text looked for below can only come from the failed
        // removal.
        Logger::clear_history();
        QVERIFY(!remove_rule(*c, rules[2].get()));
        QCOMPARE(c->alert_rules().size(), 2);
        const QString log = Logger::history_text();
        // The log describes the rule by its thresholds 1 and 3, its two delays and its enabled
        // state, followed by the collection it was not found in.
        QVERIFY2(log.contains(QStringLiteral("AlertRuleList: Error removing AlertRule: (1-3) (0sec/0sec) (enabled) from [")),
                 qPrintable(log));
    }

    void each_kind_is_offered_once_per_rule()
    {
        auto r = rule(QStringLiteral(">="), 1, QVariant());
        // The alert light and the shift light are not offered, although both are kinds of action
        // that a rule can hold.
        QCOMPARE(class_names(offered_actions(*r)), (QStringList{"PopupAlertAction", "ColorAlertAction"}));
        const AlertActionPtr popup = add_offered_action(*r, QStringLiteral("PopupAlertAction"));
        QVERIFY(popup);
        QCOMPARE(popup->title(), QStringLiteral("Popup: \"Alert\""));
        QVERIFY(!std::static_pointer_cast<PopupAlertAction>(popup)->shape());
        QCOMPARE(class_names(offered_actions(*r)), QStringList{"ColorAlertAction"});
        // A kind the rule already holds is refused, so the result is null and no second popup is
        // added.
        QVERIFY(!add_offered_action(*r, QStringLiteral("PopupAlertAction")));
        QVERIFY(add_offered_action(*r, QStringLiteral("ColorAlertAction")));
        QVERIFY(offered_actions(*r).isEmpty());
        QCOMPARE(r->alert_actions().size(), 2);
        // The popup pointer held here keeps the action alive after its removal, so the second call
        // gets a valid address that is no longer in the rule.
        QVERIFY(remove_action(*r, popup.get()));
        QVERIFY(!remove_action(*r, popup.get()));
        QCOMPARE(class_names(offered_actions(*r)), QStringList{"PopupAlertAction"});
        // Editing an offered colour never changes the default colour.
        std::static_pointer_cast<ColorAlertAction>(r->alert_actions()[0])->set_color_rgba({0, 0, 1, 1});
        QCOMPARE(BaseAlertAction::DEFAULT_COLOR, (QList<double>{1.0, 0.0, 0.0, 1.0}));
    }

    void no_action_beyond_ten()
    {
        QList<AlertActionPtr> actions;
        // The rule is filled with a kind that is never offered. The popup is therefore still
        // missing from it, and the refusal below can only be due to the limit.
        for (int i = 0; i < MAX_ALERTACTIONS; ++i)
            actions << std::make_shared<LedAlertAction>();
        auto r = std::make_shared<AlertRule>(true, QStringLiteral(">="), 1, QVariant(), 0, 0, actions);
        QVERIFY(!add_offered_action(*r, QStringLiteral("PopupAlertAction")));
        QCOMPARE(r->alert_actions().size(), MAX_ALERTACTIONS);
    }

    void every_action_kind_has_an_editor_and_a_preview_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("preview");
        QTest::newRow("colour") << "ColorAlertAction" << "ColorAlertActionEditorView" << "ColorAlertActionPreviewView";
        // The popup has its own editor but shares the preview of the colour action, which shows a
        // colour beside the title. The two lights share the preview with the title.
        QTest::newRow("popup") << "PopupAlertAction" << "PopupAlertActionEditorView" << "ColorAlertActionPreviewView";
        QTest::newRow("alert light") << "LedAlertAction" << "LedAlertActionEditorView" << "TitleAlertActionPreviewView";
        QTest::newRow("shift light") << "ShiftLightAlertAction" << "ShiftLightAlertActionEditorView"
                                     << "TitleAlertActionPreviewView";
        // A kind without views gives empty texts, so a caller can tell that there is nothing to
        // load.
        QTest::newRow("unknown") << "BaseAlertAction" << "" << "";
    }
    void every_action_kind_has_an_editor_and_a_preview()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editor);
        QFETCH(QString, preview);
        QCOMPARE(editor_view(kind), editor);
        QCOMPARE(preview_view(kind), preview);
    }

    void the_preview_pictures_are_in_the_resources()
    {
        const QList<AlertActionPtr> kinds{std::make_shared<ColorAlertAction>(), std::make_shared<PopupAlertAction>(),
                                          std::make_shared<LedAlertAction>(), std::make_shared<ShiftLightAlertAction>()};
        for (const AlertActionPtr &a : kinds) {
            const QString url = preview_image_url(*a);
            // QImage opens a resource by a path that starts with a colon and not by a URL, so the
            // path is taken from the URL and the colon put before it.
            QImage picture(QLatin1Char(':') + QUrl(url).path());
            QVERIFY2(!picture.isNull(), qPrintable(url));
            QVERIFY(picture.width() >= 100);
        }
    }

    void the_channel_list_counts_rules()
    {
        // The singular is for exactly 1; 0 takes the plural.
        QCOMPARE(AlertRulesListBase::count_text(0), QStringLiteral("0 alert rules"));
        QCOMPARE(AlertRulesListBase::count_text(1), QStringLiteral("1 alert rule"));
        QCOMPARE(AlertRulesListBase::count_text(2), QStringLiteral("2 alert rules"));
    }
};

// This makes an application object without a GUI, which is enough here: loading a QImage needs no
// window system.
QTEST_GUILESS_MAIN(TestAlertRuleEditing)
#include "tst_alert_rule_editing.moc"
