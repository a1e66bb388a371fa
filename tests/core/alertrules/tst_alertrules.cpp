/*
 * Checks alert rules from the threshold test to storage: whether a value lies within the limits,
 * when the delays have passed, and how rules and their actions are written to and read from JSON.
 * The table tests build a new rule for each row, and the timed ones send a list of samples through
 * one collection, so a sample builds on the timers left by those before it. Time is mostly passed
 * in as an argument, so no test has to wait. A rule only reports that it may switch on or off;
 * acting on that is left to the caller.
 */
#include "core/alerts/alert_rule_collection.h"
#include "core/util/json.h"

#include <QImage>
#include <QTest>

using namespace brimla;
using namespace std::chrono_literals;

namespace {

// Time stamps of an injected monotonic clock: milliseconds after an arbitrary start.
AlertTime at_ms(int ms) { return AlertTime{} + 1h + std::chrono::milliseconds(ms); }

// One step of a timed run: the value fed in, and whether the rule must then be in the activate and
// in the deactivate list that check_rules returns. Both flags false means that a timer has just
// started or is still running.
struct Sample
{
    // Offset handed to at_ms, counted from the start of the row and not from the sample before.
    int ms;
    double value;
    bool activate;
    bool deactivate;
};

} // namespace

// QTest stores table columns as meta types, so the list has to be declared as one before addColumn
// and QFETCH can carry it. The macro has to stand at global scope, hence its place after the
// closing brace of the namespace.
Q_DECLARE_METATYPE(QList<Sample>)

class TestAlertRules : public QObject
{
    Q_OBJECT

private slots:
    // Limits are inclusive, and the range type decides which of them count: "-" needs both, ">="
    // reads low and "<=" reads high. A null in a limit that is needed puts the value outside, so
    // 15 with low 10 and no high is not within the range.
    void threshold_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inside");
        const QVariant null;
        QTest::newRow("between low end") << "-" << QVariant(10) << QVariant(20) << 10.0 << true;
        QTest::newRow("between high end") << "-" << QVariant(10) << QVariant(20) << 20.0 << true;
        QTest::newRow("between below") << "-" << QVariant(10) << QVariant(20) << 9.99 << false;
        QTest::newRow("between above") << "-" << QVariant(10) << QVariant(20) << 20.01 << false;
        QTest::newRow("between null high") << "-" << QVariant(10) << null << 15.0 << false;
        QTest::newRow(">= at bound") << ">=" << QVariant(100.0) << null << 100.0 << true;
        QTest::newRow(">= below") << ">=" << QVariant(100) << null << 99.0 << false;
        // The high limit does not step in for the missing low one: 1000 is far above 5 and still
        // counts as outside.
        QTest::newRow(">= null low") << ">=" << null << QVariant(5) << 1000.0 << false;
        QTest::newRow("<= at bound") << "<=" << null << QVariant(50) << 50.0 << true;
        QTest::newRow("<= above") << "<=" << null << QVariant(50) << 50.5 << false;
        // 50 lies between both limits, so only the range type can be the reason for the refusal.
        QTest::newRow("other range type") << "<" << QVariant(0) << QVariant(100) << 50.0 << false;
    }
    void threshold()
    {
        QFETCH(QString, range);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(double, value);
        QFETCH(bool, inside);
        AlertRule rule(true, range, low, high);
        QCOMPARE(rule.is_within_threshold(value), inside);
    }

    // The rules here have just a low limit of 100, so 100 and more is inside. An inside sample
    // runs the activation timer and an outside one the deactivation timer, and a sample of one
    // kind drops the start time of the other.
    void delays_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("activate_sec");
        QTest::addColumn<double>("deactivate_sec");
        QTest::addColumn<QList<Sample>>("samples");
        // With a delay of 0 the sample at 100 ms starts the timer and the one at 200 ms activates.
        // The rule is listed again at 300 ms: the report repeats while the value stays inside, so
        // a caller that must act once has to remember what is already on.
        QTest::newRow("first inside sample only starts the timer")
            << ">=" << 100.0 << 0.0 << 0.0
            << QList<Sample>{{0, 90, false, false}, {100, 100, false, false}, {200, 105, true, false},
                             {300, 120, true, false}};
        // The timer starts at 0 ms; 1500 ms is short of the 2 s delay and 2100 ms is past it.
        QTest::newRow("activation after whole seconds")
            << ">=" << 100.0 << 2.0 << 0.0
            << QList<Sample>{{0, 101, false, false}, {1500, 101, false, false}, {2100, 101, true, false}};
        // The 50 at 900 ms drops the start time of 0 ms, so the timer begins again at 1000 ms;
        // without that, the sample at 1000 ms would already activate. Counted from the new start,
        // 1900 ms is 0.9 s and too early, 2000 ms is exactly 1 s and enough.
        QTest::newRow("an outside sample restarts activation")
            << ">=" << 100.0 << 1.0 << 5.0
            << QList<Sample>{{0, 101, false, false}, {900, 50, false, false}, {1000, 101, false, false},
                             {1900, 101, false, false}, {2000, 101, true, false}};
        // The first outside sample, at 200 ms, starts the timer. 3100 ms is 2.9 s later and too
        // early, 3200 ms is 3.0 s later and enough, and 3300 ms shows that this report repeats as
        // well.
        QTest::newRow("deactivation after whole seconds")
            << ">=" << 100.0 << 0.0 << 3.0
            << QList<Sample>{{0, 101, false, false}, {100, 101, true, false}, {200, 10, false, false},
                             {3100, 10, false, false}, {3200, 10, false, true}, {3300, 10, false, true}};
        // The rule is never switched on in this row and is still reported for deactivation, so
        // callers must expect rules that were not on. The 150 at 2000 ms restarts the timer at
        // 2100 ms: 4000 ms is 1.9 s later, 4100 ms is 2 s later.
        QTest::newRow("an inside sample restarts deactivation")
            << ">=" << 100.0 << 10.0 << 2.0
            << QList<Sample>{{0, 10, false, false}, {1900, 10, false, false}, {2000, 150, false, false},
                             {2100, 10, false, false}, {4000, 10, false, false}, {4100, 10, false, true}};
    }
    // Sends the whole row through one collection, as a new one per sample would lose the start
    // times. A failure prints the offset of the sample in milliseconds, which tells the steps of a
    // row apart.
    void delays()
    {
        QFETCH(QString, range);
        QFETCH(double, threshold);
        QFETCH(double, activate_sec);
        QFETCH(double, deactivate_sec);
        QFETCH(QList<Sample>, samples);
        // The change lists are searched for this same shared pointer, so the test keeps it instead
        // of building the rule inside the collection's list.
        auto rule = std::make_shared<AlertRule>(true, range, threshold, QVariant(), activate_sec, deactivate_sec);
        AlertRuleCollection rules(QStringLiteral("RPM"), {rule});
        for (const Sample &s : samples) {
            const AlertRuleChanges changes = rules.check_rules(s.value, at_ms(s.ms));
            QVERIFY2(changes.activate.contains(rule) == s.activate, qPrintable(QString::number(s.ms)));
            QVERIFY2(changes.deactivate.contains(rule) == s.deactivate, qPrintable(QString::number(s.ms)));
        }
    }

    // Disabling freezes the timers instead of clearing them: the start time taken before
    // set_enabled(false) is still there afterwards.
    void disabled_rule_reports_nothing_and_keeps_its_timers()
    {
        AlertRule rule(true, ">=", 100, QVariant(), 0, 0);
        QVERIFY(!rule.should_activate(150, at_ms(0)));
        QCOMPARE(rule.activate_start(), std::optional<AlertTime>(at_ms(0)));
        rule.set_enabled(false);
        // The timer has run for 5 s against a delay of 0, so an enabled rule would activate here.
        QVERIFY(!rule.should_activate(150, at_ms(5000)));
        QVERIFY(!rule.should_deactivate(0, at_ms(6000)));
        // The outside value 0 passed in above would normally drop this start time and begin the
        // deactivation timer. Neither happens while the rule is disabled.
        QCOMPARE(rule.activate_start(), std::optional<AlertTime>(at_ms(0)));
        QCOMPARE(rule.deactivate_start(), std::optional<AlertTime>());
    }

    // One value can put rules in both lists at once: 200 is inside ">= 100" and outside "<= 10".
    // Within a list the order is that of the rules in the collection, which callers can use to
    // give later rules precedence.
    void collections_report_in_rule_order()
    {
        AlertRuleCollection empty(QStringLiteral("RPM"));
        const AlertRuleChanges none = empty.check_rules(1.0);
        QVERIFY(none.activate.isEmpty() && none.deactivate.isEmpty());

        auto high = std::make_shared<AlertRule>(true, ">=", 100, QVariant());
        auto low = std::make_shared<AlertRule>(true, "<=", QVariant(), 10);
        auto odd = std::make_shared<AlertRule>(true, "??", 0, 1000);
        AlertRuleCollection rules(QStringLiteral("RPM"), {high, low, odd});
        // The first sample only starts the timers, so its result is not looked at; the delays are
        // left at their default, and the second sample 10 ms later fills both lists.
        rules.check_rules(200, at_ms(0));
        const AlertRuleChanges c = rules.check_rules(200, at_ms(10));
        QCOMPARE(c.activate, QList<AlertRulePtr>{high});
        // A rule whose range type is none of the three can only ever switch off.
        QCOMPARE(c.deactivate, (QList<AlertRulePtr>{low, odd}));
        // Without a time stamp the monotonic clock's now is used.
        AlertRuleCollection live(QStringLiteral("RPM"), {std::make_shared<AlertRule>(true, ">=", 100, QVariant())});
        // Even on the live clock the first call only starts the timer. The second may follow at
        // once, as no minimum time has to pass when the delay is 0.
        QVERIFY(live.check_rules(200).activate.isEmpty());
        QCOMPARE(live.check_rules(200).activate.size(), 1);
    }

    // Pins the stored text byte for byte, so a change in key order, indentation or number format
    // shows up here. Whole numbers such as 10 and 2 stay without a decimal point, while the colour
    // parts keep theirs as 0.0 and 1.0.
    void stored_form_is_written_exactly()
    {
        auto popup = std::make_shared<PopupAlertAction>(QStringLiteral("Über"), QStringLiteral("triangle"),
                                                        QList<double>{0.0, 0.5, 1.0, 1.0});
        auto colour = std::make_shared<ColorAlertAction>();
        AlertRuleCollection rules(QStringLiteral("OilPress"),
                                  {std::make_shared<AlertRule>(true, "-", 10, 20.5, 2, 0, QList<AlertActionPtr>{popup, colour})});
        QCOMPARE(json::write(QVariant::fromValue(rules.to_dict())),
                 QByteArray("{\n  \"alert_rules\": [\n    {\n      \"activate_sec\": 2,\n      \"alert_actions\": [\n"
                            "        {\n          \"popup_alertaction\": {\n            \"color\": [\n"
                            "              0.0,\n              0.5,\n              1.0,\n              1.0\n"
                            "            ],\n            \"message\": \"\\u00dcber\",\n            \"shape\": \"triangle\"\n"
                            "          }\n        },\n        {\n          \"color_alertaction\": {\n"
                            "            \"color\": [\n              1.0,\n              0.0,\n              0.0,\n"
                            "              1.0\n            ]\n          }\n        }\n      ],\n"
                            "      \"deactivate_sec\": 0,\n      \"enabled\": true,\n      \"high_threshold\": 20.5,\n"
                            "      \"low_threshold\": 10,\n      \"range_type\": \"-\"\n    }\n  ],\n"
                            "  \"channel\": \"OilPress\"\n}"));
        // Built without a colour, the action stores the default red in full instead of leaving the
        // member out.
        QCOMPARE(colour->to_json(), QByteArray(R"({"color_alertaction": {"color": [1.0, 0.0, 0.0, 1.0]}})"));
        // Unlike the sorted form above, to_json gives one line with the fields in a fixed order
        // that begins with enabled. An unset limit is written as null, not dropped, and an empty
        // action list is written as [].
        QCOMPARE(AlertRule(false, "<=", QVariant(), 3).to_json(),
                 QByteArray(R"({"enabled": false, "range_type": "<=", "low_threshold": null, "high_threshold": 3, )"
                            R"("activate_sec": 0, "deactivate_sec": 0, "alert_actions": []})"));

        // Read back, the form is the same.
        const auto back = AlertRuleCollection::from_dict(rules.to_dict());
        // Both ways back are compared through to_dict, since the rules read back are new objects
        // and their pointers would differ.
        QCOMPARE(back->to_dict(), rules.to_dict());
        QCOMPARE(AlertRuleCollection::from_json(rules.to_json())->to_dict(), rules.to_dict());
    }

    // Reads records with members left out. A popup without shape or colour gets no shape and the
    // default red, and a collection without alert_rules is empty rather than an error.
    void missing_action_fields_take_defaults()
    {
        const auto rule = AlertRule::from_json(R"({"enabled": true, "range_type": ">=", "low_threshold": 1,
            "high_threshold": null, "activate_sec": 0, "deactivate_sec": 0,
            "alert_actions": [{"popup_alertaction": {"message": "Hot"}}, {"color_alertaction": {}},
                              {"color_alertaction": null}]})");
        // Three entries are stored but two are read: an empty map gives an action with defaults,
        // while a null value gives no action at all.
        QCOMPARE(rule->alert_actions().size(), 2);
        const auto *popup = qobject_cast<PopupAlertAction *>(rule->alert_actions()[0].get());
        QVERIFY(popup);
        QCOMPARE(popup->shape(), std::optional<QString>());
        QCOMPARE(popup->color_rgba(), (QList<double>{1.0, 0.0, 0.0, 1.0}));
        QCOMPARE(popup->title(), QStringLiteral("Popup: \"Hot\""));
        QVERIFY(!popup->is_active() && !popup->is_squelched());
        // Timers are not part of the stored form, so a rule that was just read starts without one.
        QVERIFY(!rule->activate_start());

        const auto empty = AlertRuleCollection::from_json(R"({"channel": "RPM"})");
        QCOMPARE(empty->alert_rules().size(), 0);
        // Read directly through its own class, a light action works and takes defaults; it is only
        // within a stored rule that such an action is skipped.
        const auto led = LedAlertAction::from_dict(ConfigMap::from_json(R"({"led_alertaction": {}})"));
        QCOMPARE(led->led_position(), QVariant(0));
        QCOMPARE(led->flash_rate(), 0);
        QCOMPARE(led->title(), QStringLiteral("Set Alert LED"));
        // A map that lacks the action's own key gives a null pointer here and no exception, so the
        // caller has to check the result.
        QVERIFY(!ColorAlertAction::from_dict(ConfigMap::from_json(R"({"popup_alertaction": {}})")));
    }

    // Each row breaks one thing in a record that is otherwise complete: a required field left out,
    // a limit of the wrong type, or a faulty action. The limit "1" as text is refused, not
    // converted to a number.
    void unreadable_rules_data()
    {
        QTest::addColumn<QByteArray>("rule");
        const QByteArray fields = R"("range_type": ">=", "low_threshold": 1, "high_threshold": 2, "activate_sec": 0, "deactivate_sec": 0)";
        QTest::newRow("no enabled") << "{" + fields + "}";
        QTest::newRow("no deactivate_sec")
            << QByteArray(R"({"enabled": true, "range_type": ">=", "low_threshold": 1, "high_threshold": 2, "activate_sec": 0})");
        QTest::newRow("threshold a text") << QByteArray(R"({"enabled": true, "range_type": ">=", "low_threshold": "1",
            "high_threshold": 2, "activate_sec": 0, "deactivate_sec": 0})");
        QTest::newRow("action map without member") << R"({"enabled": true, )" + fields + R"(, "alert_actions": [{}]})";
        QTest::newRow("unknown action") << R"({"enabled": true, )" + fields + R"(, "alert_actions": [{"beep_alertaction": {}}]})";
        // A colour needs its four parts; the two given here make the whole rule unreadable, not
        // just this action.
        QTest::newRow("bad colour") << R"({"enabled": true, )" + fields + R"(, "alert_actions": [{"color_alertaction": {"color": [1, 0]}}]})";
    }
    // The same record is read in two ways: alone it throws, inside a collection it costs only
    // itself.
    void unreadable_rules()
    {
        QFETCH(QByteArray, rule);
        QVERIFY_THROWS_EXCEPTION(AlertFormatError, AlertRule::from_json(rule));
        // In a collection, the one bad rule is logged and skipped; the others stay.
        const QByteArray good = R"({"enabled": true, "range_type": "<=", "low_threshold": null, "high_threshold": 5,
            "activate_sec": 1, "deactivate_sec": 1})";
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it never comes. The pattern fixes only the beginning, because the rows fail for
        // different reasons.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^AlertRuleCollection: skipping unreadable alert rule of RPM: "));
        // The good rule stands before the bad one, and the single remaining rule is identified by
        // its "<=", since the bad rows that give a range type use ">=".
        const auto rules = AlertRuleCollection::from_json(R"({"channel": "RPM", "alert_rules": [)" + good + "," + rule + "]}");
        QCOMPARE(rules->alert_rules().size(), 1);
        QCOMPARE(rules->alert_rules()[0]->range_type(), QStringLiteral("<="));
    }

    // A known but unsupported kind only costs a warning and the rule stays, in contrast to an
    // unknown kind such as beep_alertaction, which makes the rule unreadable. The colour action
    // between the two lights shows that reading goes on after a skip.
    void led_and_shift_light_actions_are_skipped()
    {
        QTest::ignoreMessage(QtWarningMsg, "AlertRule: skipping stored alert action led_alertaction, which is not supported");
        QTest::ignoreMessage(QtWarningMsg,
                             "AlertRule: skipping stored alert action shiftlight_alertaction, which is not supported");
        const auto rule = AlertRule::from_json(R"({"enabled": true, "range_type": ">=", "low_threshold": 1,
            "high_threshold": null, "activate_sec": 0, "deactivate_sec": 0, "alert_actions": [
            {"led_alertaction": {"led_position": "left", "flash_rate": 2, "color": [0.0, 1.0, 0.0, 1.0]}},
            {"color_alertaction": {"color": [0.0, 0.0, 1.0, 1.0]}},
            {"shiftlight_alertaction": {"flash_rate": 5}}]})");
        QCOMPARE(rule->alert_actions().size(), 1);
        QCOMPARE(rule->alert_actions()[0]->name(), QStringLiteral("color_alertaction"));
        // The factory itself does not skip: asked for a light it throws, because it has readers
        // for the popup and colour kinds only.
        QVERIFY_THROWS_EXCEPTION(AlertFormatError,
                                 AlertActionFactory::create_alertaction_from_dict("led_alertaction", ConfigMap()));
        QCOMPARE(AlertActionFactory::readers().keys().size(), 2);
    }

    // The channel is the one member a collection cannot do without. Text whose top level is a list
    // instead of a map is refused with the same exception.
    void collection_without_channel_is_unreadable()
    {
        QVERIFY_THROWS_EXCEPTION(AlertFormatError, AlertRuleCollection::from_json(R"({"alert_rules": []})"));
        QVERIFY_THROWS_EXCEPTION(AlertFormatError, AlertRuleCollection::from_json("[]"));
    }

    // A copy gets its own rule and action objects with the running state reset, so checking the
    // copy cannot disturb the timers or active flags of the original.
    void copies_evaluate_independently()
    {
        auto action = std::make_shared<ColorAlertAction>();
        AlertRuleCollection original(QStringLiteral("RPM"),
                                     {std::make_shared<AlertRule>(true, ">=", 100, QVariant(), 0, 0, QList<AlertActionPtr>{action})});
        // Starts the original's timer at 0 ms, which gives the copy something it must not inherit.
        original.check_rules(150, at_ms(0));
        action->set_is_active(true);
        const auto copy = original.copy();
        QVERIFY(copy->alert_rules()[0] != original.alert_rules()[0]);
        QVERIFY(!copy->alert_rules()[0]->activate_start());
        QVERIFY(!copy->alert_rules()[0]->alert_actions()[0]->is_active());
        QVERIFY(copy->check_rules(150, at_ms(10)).activate.isEmpty()); // its own timer just started
        // For the original this is the second inside sample, 10 ms after its start, so it
        // activates on the very sample that only started the copy's timer.
        QCOMPARE(original.check_rules(150, at_ms(10)).activate.size(), 1);
    }

    // Gives one new action of each kind that is not yet in the list passed in, popup before
    // colour. Kinds are what counts, not content: a popup with the message "x" still removes the
    // default popup with "Alert".
    void default_collection_leaves_out_present_kinds()
    {
        const auto all = get_alertaction_default_collection();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0]->name(), QStringLiteral("popup_alertaction"));
        QCOMPARE(static_cast<PopupAlertAction *>(all[0].get())->message(), QStringLiteral("Alert"));
        QCOMPARE(all[1]->name(), QStringLiteral("color_alertaction"));

        const AlertActionPtr popup = std::make_shared<PopupAlertAction>(QStringLiteral("x"));
        const auto without_popup = get_alertaction_default_collection({popup});
        QCOMPARE(without_popup.size(), 1);
        QCOMPARE(without_popup[0]->name(), QStringLiteral("color_alertaction"));
        QVERIFY(get_alertaction_default_collection({popup, std::make_shared<ColorAlertAction>()}).isEmpty());
    }

    // Equality depends on which side is asked. A colour action is content with the same colour,
    // even on a popup, while a popup also compares message and shape and refuses a plain colour
    // action.
    void value_equality()
    {
        const QList<double> green{0.0, 1.0, 0.0, 1.0};
        ColorAlertAction colour(green);
        PopupAlertAction popup(QStringLiteral("Hot"), std::nullopt, green);
        QVERIFY(colour.value_equals(&popup));
        QVERIFY(!popup.value_equals(&colour));
        QVERIFY(popup.value_equals(std::make_unique<PopupAlertAction>(QStringLiteral("Hot"), std::nullopt, green).get()));
        // No shape and the shape named "none" are different values.
        QVERIFY(!popup.value_equals(std::make_unique<PopupAlertAction>(QStringLiteral("Hot"), QStringLiteral("none"), green).get()));
        QVERIFY(LedAlertAction(green, "left", 2).value_equals(std::make_unique<LedAlertAction>(green, "left", 2).get()));
        QVERIFY(!LedAlertAction(green, "left", 2).value_equals(std::make_unique<LedAlertAction>(green, "right", 2).get()));
        QVERIFY(ShiftLightAlertAction(green, 3).value_equals(std::make_unique<ShiftLightAlertAction>(green, 3).get()));

        auto a = std::make_shared<ColorAlertAction>();
        // Limits are compared as numbers, so 1 equals 1.0 and 2.0 equals 2 although the stored
        // types differ. The actions must be the same objects, which is why r1 and r2 share one
        // pointer.
        AlertRule r1(true, "-", 1, 2.0, 0, 1, {a});
        AlertRule r2(true, "-", 1.0, 2, 0, 1, {a});
        AlertRule r3(true, "-", 1, 2, 0, 1, {std::make_shared<ColorAlertAction>()});
        QVERIFY(r1.value_equals(&r2));
        QVERIFY(!r1.value_equals(&r3)); // equal content, other action objects
        QCOMPARE(r1.to_string(), QStringLiteral("AlertRule: (1-2) (0sec/1sec) (enabled)"));
    }

    // Changing the colour of one action must not reach the shared default, or later actions and
    // stored records without a colour would take on the new one.
    void default_colour_is_copied()
    {
        ColorAlertAction a;
        a.set_color_rgba({0.1, 0.2, 0.3, 0.4});
        QCOMPARE(BaseAlertAction::DEFAULT_COLOR, (QList<double>{1.0, 0.0, 0.0, 1.0}));
        QCOMPARE(ColorAlertAction().color_rgba(), BaseAlertAction::DEFAULT_COLOR);
        QCOMPARE(ColorAlertAction().title(), QStringLiteral("Set Gauge Color"));
        QCOMPARE(ShiftLightAlertAction().title(), QStringLiteral("Set Shift Light"));
        QCOMPARE(PopupAlertAction::PREVIEW_IMAGE, QStringLiteral("popup_alertaction_preview.jpg"));
        const QList<AlertActionPtr> kinds = {std::make_shared<ColorAlertAction>(), std::make_shared<PopupAlertAction>(),
                                             std::make_shared<LedAlertAction>(), std::make_shared<ShiftLightAlertAction>()};
        // A QImage is null when its file is missing or cannot be decoded, so this covers both the
        // path and the picture of each kind, lights included.
        for (const AlertActionPtr &kind : kinds) {
            QImage picture(kind->preview_image_path(QStringLiteral(BRIMLA_BASE_DIR)));
            QVERIFY2(!picture.isNull(), qPrintable(kind->preview_image()));
        }
    }
};

// A core application is enough, as QImage loads pictures without a GUI application.
QTEST_GUILESS_MAIN(TestAlertRules)
#include "tst_alertrules.moc"
