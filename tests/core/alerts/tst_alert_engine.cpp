/*
 * Drives the alert engine sample by sample and checks what reaches the dashboard state. The engine
 * asks a channel's rules which of them switch on or off, hands their actions to a controller
 * chosen by the action's class, and the controllers set or clear the channel's gauge colour and
 * popup. Samples are stamped by a test clock that moves only between them. With no delay a rule
 * still needs two samples to change, one to start its timer and one to act, which is why most
 * values are sent twice.
 */
#include "core/alerts/alert_engine.h"
#include "core/util/logger.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace brimla;
using namespace std::chrono_literals;

namespace {

// Red, green, blue and alpha, each from 0 to 1.
const QList<double> RED{1, 0, 0, 1};
const QList<double> BLUE{0, 0, 1, 1};

std::shared_ptr<ColorAlertAction> color(const QList<double> &rgba) { return std::make_shared<ColorAlertAction>(rgba); }
std::shared_ptr<PopupAlertAction> popup(const QString &message) { return std::make_shared<PopupAlertAction>(message); }

// Builds an enabled rule. With both delays left at 0, the second sample in a row on the same side
// of the limit is the one that counts.
AlertRulePtr rule(const QString &range, const QVariant &low, const QVariant &high, QList<AlertActionPtr> actions,
                  int activate_sec = 0, int deactivate_sec = 0)
{
    return std::make_shared<AlertRule>(true, range, low, high, activate_sec, deactivate_sec, actions);
}

// An action kind the controller table does not know.
class UnknownAlertAction : public ColorAlertAction
{
    Q_OBJECT
};

} // namespace

class TestAlertEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardState> m_state;
    std::unique_ptr<AlertEngine> m_engine;
    // The time the engine sees. It changes only in sample(), so two direct calls of process_rules
    // in a row carry the same time stamp.
    AlertTime m_now;

    // One sample at the current test time, then the clock moves on by `step`.
    void sample(const AlertRuleCollectionPtr &collection, double value, std::chrono::milliseconds step = 100ms,
                const QString &channel = QStringLiteral("RPM"))
    {
        // The value is processed before the clock moves, so step is the gap to the next sample and
        // not the time since the last one.
        m_engine->process_rules(collection, channel, value);
        m_now += step;
    }
    // An empty list means that no colour action is in force for the channel.
    QList<double> shown(const QString &channel = QStringLiteral("RPM")) const
    {
        return m_state->get_gauge_color_rgba(channel);
    }
    // Null when the channel has no popup, as value() then returns an empty pointer.
    PopupAlertActionPtr popup_of(const QString &channel = QStringLiteral("RPM")) const
    {
        return m_state->get_popupalerts().value(channel);
    }

private slots:
    // Runs before each test function, so colours, popups, controllers and remembered rules never
    // carry over from one test to the next.
    void init()
    {
        m_state = std::make_unique<DashboardState>();
        m_engine = std::make_unique<AlertEngine>(m_state.get());
        m_now = AlertTime{} + 1000s;
        // The lambda reads m_now on each call, so moving the clock later needs no new set_clock.
        m_engine->set_clock([this] { return m_now; });
    }

    // The samples fall at 0, 100, 200 and 300 ms. The colour comes at 100 ms, the second 15, and
    // goes at 300 ms, the second 25; a single sample across the limit changes nothing in either
    // direction.
    void colour_pushed_at_second_inside_sample()
    {
        auto red = color(RED);
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule("-", 10, 20, {red})});
        sample(rules, 15);
        QVERIFY(!m_state->get_gauge_color("RPM"));
        sample(rules, 15);
        QCOMPARE(m_state->get_gauge_color("RPM"), red);
        QVERIFY(red->is_active());
        sample(rules, 25);
        QCOMPARE(m_state->get_gauge_color("RPM"), red);
        sample(rules, 25);
        QVERIFY(!m_state->get_gauge_color("RPM"));
        QVERIFY(!red->is_active());
        QVERIFY(shown().isEmpty());
    }

    // Elapsed time is cut down to whole seconds before it is compared with the delay of 2: 1.5 s
    // counts as 1 and is too early, 2.1 s counts as 2 and is enough.
    void activation_delay_in_whole_seconds()
    {
        auto red = color(RED);
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 100, {}, {red}, 2)});
        sample(rules, 100, 1500ms); // t = 0: timer starts
        sample(rules, 101, 600ms);  // t = 1.5 s: truncates to 1
        QVERIFY(shown().isEmpty());
        sample(rules, 102); // t = 2.1 s
        QCOMPARE(shown(), RED);
    }

    // Actions of one rule run in the order of its list. The list also proves that each signal came
    // just once, since a repeated one would add an entry.
    void colour_and_popup_in_action_order()
    {
        auto red = color(RED);
        auto alert = popup("Over rev");
        // Set beforehand so that the last check can show that switching on clears the flag.
        alert->set_is_squelched(true);
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 10, {}, {red, alert})});
        QStringList order;
        connect(m_state.get(), &DashboardState::gauge_color_changed, this, [&] { order << "color"; });
        connect(m_state.get(), &DashboardState::popupalert_changed, this, [&] { order << "popup"; });
        sample(rules, 11);
        sample(rules, 11);
        QCOMPARE(order, (QStringList{"color", "popup"}));
        QCOMPARE(m_state->get_gauge_color("RPM"), red);
        QCOMPARE(popup_of(), alert);
        QVERIFY(!alert->is_squelched());
    }

    // A popup action carries a colour of its own, yet it must stay out of the gauge colour, which
    // belongs to colour actions.
    void popup_never_tints()
    {
        auto alert = popup("Hot");
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 10, {}, {alert})});
        sample(rules, 11);
        sample(rules, 11);
        QCOMPARE(popup_of(), alert);
        QVERIFY(!m_state->get_gauge_color("RPM"));
    }

    // Colours of a channel are stacked, with the last one switched on showing. At 25 both rules
    // are inside and blue covers red; at 15 only blue's rule goes off and red shows again without
    // being pushed anew; at 5 nothing is left.
    void colour_stack_shows_latest_rule()
    {
        auto red = color(RED), blue = color(BLUE);
        auto rules = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule(">=", 10, {}, {red}), rule(">=", 20, {}, {blue})});
        sample(rules, 15);
        sample(rules, 15);
        QCOMPARE(shown(), RED);
        sample(rules, 25);
        sample(rules, 25);
        QCOMPARE(shown(), BLUE);
        sample(rules, 15);
        sample(rules, 15);
        QCOMPARE(shown(), RED);
        // A rule is reported on every inside sample, so the engine must push its colour only when
        // it switches on. Extra red entries would survive the single clear here.
        sample(rules, 5);
        sample(rules, 5);
        QVERIFY(shown().isEmpty());
    }

    // When two rules switch on together, their order in the collection decides, so the later one
    // ends up on top.
    void same_sample_latest_rule_on_top()
    {
        auto red = color(RED), blue = color(BLUE);
        auto rules = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule(">=", 10, {}, {red}), rule(">=", 10, {}, {blue})});
        sample(rules, 15);
        sample(rules, 15);
        QCOMPARE(shown(), BLUE);
        // Clearing the lower entry leaves the top in place.
        m_state->clear_channel_color("RPM", red);
        QCOMPARE(shown(), BLUE);
        m_state->clear_channel_color("RPM", red); // no longer there: nothing happens
        m_state->clear_channel_color("Other", red);
        QCOMPARE(shown(), BLUE);
    }

    // A dismissed popup stays dismissed while its rule remains on. Only a full cycle, off with the
    // two samples of 3 and on again with the two samples of 1, brings it back with the flag
    // cleared.
    void squelched_popup_returns_after_off_and_on()
    {
        auto alert = popup("Oil");
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule("<=", {}, 2, {alert})});
        sample(rules, 1);
        sample(rules, 1);
        QCOMPARE(popup_of(), alert);
        alert->set_is_squelched(true); // the user dismissed it
        // The rule is reported as active again on these samples, but it is already on, so its
        // popup is not set a second time.
        sample(rules, 1);
        sample(rules, 1);
        QVERIFY(alert->is_squelched());
        sample(rules, 3);
        sample(rules, 3);
        QVERIFY(!popup_of());
        sample(rules, 1);
        sample(rules, 1);
        QCOMPARE(popup_of(), alert);
        QVERIFY(!alert->is_squelched());
    }

    // Popups follow the same stacking as colours: the latest shows, and the one beneath returns
    // when the latest goes.
    void later_popup_replaces_and_earlier_returns()
    {
        auto oil = popup("Oil"), water = popup("Water");
        auto low = rule(">=", 10, {}, {oil});
        auto high = rule(">=", 20, {}, {water});
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{low, high});
        sample(rules, 25);
        sample(rules, 25);
        // Both switched on at the same sample: the later rule's popup shows.
        QCOMPARE(popup_of(), water);
        sample(rules, 15);
        sample(rules, 15);
        // The shown popup's rule went off while the other is still on.
        QCOMPARE(popup_of(), oil);
        sample(rules, 5);
        sample(rules, 5);
        QVERIFY(!popup_of());

        // Replaced one switching off first: the later popup stays.
        sample(rules, 15);
        sample(rules, 15);
        sample(rules, 25);
        sample(rules, 25);
        QCOMPARE(popup_of(), water);
        // Cleared on the state directly, because no sample could do it: a value below 10 that
        // switches off the lower rule also lies below 20 and would switch off the other.
        m_state->clear_popupalert("RPM", oil);
        QCOMPARE(popup_of(), water);
    }

    // A rule that is gone or disabled no longer reports a deactivation, so the engine has to
    // compare what it switched on with what the collection now holds. That is why one sample is
    // enough here, with no timer to wait for.
    void disabled_or_removed_rule_switches_off()
    {
        auto red = color(RED), blue = color(BLUE);
        auto alert = popup("Gone");
        auto a = rule(">=", 10, {}, {red});
        auto b = rule(">=", 10, {}, {blue, alert});
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{a, b});
        sample(rules, 15);
        sample(rules, 15);
        QCOMPARE(shown(), BLUE);
        QCOMPARE(popup_of(), alert);

        // Rule b still matches the value 15; its blue colour and its popup go only because it has
        // left the collection, and the red of rule a comes back from beneath.
        rules->set_alert_rules({a}); // b removed in the editor
        sample(rules, 15);
        QCOMPARE(shown(), RED);
        QVERIFY(!popup_of());
        QVERIFY(!blue->is_active() && !alert->is_active());

        a->set_enabled(false);
        sample(rules, 15);
        QVERIFY(shown().isEmpty());
        QVERIFY(!red->is_active());

        // Enabled again it switches on as usual.
        a->set_enabled(true);
        sample(rules, 15);
        sample(rules, 15);
        QCOMPARE(shown(), RED);

        // An action taken out of a switched-on rule is switched off too.
        a->set_alert_actions({});
        sample(rules, 15);
        QVERIFY(shown().isEmpty());
    }

    // Controllers are made when an action first needs one, so a null or empty collection leaves
    // the table empty and sends no signal.
    void null_and_empty_collections()
    {
        QSignalSpy colors(m_state.get(), &DashboardState::gauge_color_changed);
        m_engine->process_rules(nullptr, "RPM", 1);
        m_engine->process_rules(std::make_shared<AlertRuleCollection>("RPM"), "RPM", 1);
        QCOMPARE(colors.count(), 0);
        QVERIFY(m_engine->alert_controllers().isEmpty());

        // A channel whose collection went away has its actions switched off.
        auto red = color(RED);
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 0, {}, {red})});
        sample(rules, 1);
        sample(rules, 1);
        QCOMPARE(shown(), RED);
        // Called directly, not through sample(), since a single call with null has to clear the
        // channel at once.
        m_engine->process_rules(nullptr, "RPM", 1);
        QVERIFY(shown().isEmpty());
    }

    // A controller serves all channels, so it must keep their actions apart: red on RPM and blue
    // on Oil hold at the same time with two controllers in all.
    void one_controller_per_class_for_all_channels()
    {
        auto rpm = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 0, {}, {color(RED), popup("a")})});
        auto oil = std::make_shared<AlertRuleCollection>("Oil", QList<AlertRulePtr>{rule(">=", 0, {}, {color(BLUE), popup("b")})});
        // The first round starts the timers of both channels, and the second switches them on.
        for (int i = 0; i < 2; ++i) {
            sample(rpm, 1, 100ms, "RPM");
            sample(oil, 1, 100ms, "Oil");
        }
        QCOMPARE(shown("RPM"), RED);
        QCOMPARE(shown("Oil"), BLUE);
        QCOMPARE(m_engine->alert_controllers().keys().size(), 2);
        QVERIFY(m_engine->alert_controllers().contains("ColorAlertAction"));
        QVERIFY(m_engine->alert_controllers().contains("PopupAlertAction"));
        // The action passed in is new and was never switched on; the lookup goes by class name and
        // so finds the existing controller.
        BaseAlertActionController *c = m_engine->get_alert_controller(m_state.get(), color(RED));
        QCOMPARE(c, m_engine->alert_controllers().value("ColorAlertAction").get());
    }

    // Lights are known to the engine and marked active, though nothing reaches the dashboard. An
    // unknown class is logged and stays inactive, and it does not keep the other actions of the
    // rule from being handled.
    void lights_have_no_effect_and_unknown_kinds_are_logged()
    {
        auto led = std::make_shared<LedAlertAction>(RED, QStringLiteral("left"), 2);
        auto shift = std::make_shared<ShiftLightAlertAction>(BLUE, 1);
        // It derives from ColorAlertAction but has its own meta object, so the lookup uses the
        // exact class name and does not fall back to the controller of the base class.
        auto unknown = std::make_shared<UnknownAlertAction>();
        auto rules = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 0, {}, {led, shift, unknown})});
        QTest::ignoreMessage(QtCriticalMsg, "AlertEngine: No controller for alert action UnknownAlertAction");
        sample(rules, 1);
        sample(rules, 1);
        QVERIFY(led->is_active());
        QVERIFY(shift->is_active());
        QVERIFY(!unknown->is_active());
        QVERIFY(shown().isEmpty());
        QVERIFY(!popup_of());
    }

    // A null result is expected with no message, with a reply and with an acknowledgement alike.
    void replies_go_nowhere()
    {
        QVERIFY(m_engine->send_api_msg().isNull());
        const QVariantMap reply{{"alertmsgReply", QVariantMap{{"priority", 1}, {"message", "OK"}}}};
        QVERIFY(m_engine->send_api_msg(reply).isNull());
        QVERIFY(m_engine->send_api_msg(QVariantMap{{"alertmsgAck", QVariantMap{{"id", 3}}}}).isNull());
    }

    // Uses the state without the engine, to pin what its stacks do when entries are covered,
    // repeated or absent.
    void dashboard_state_edges()
    {
        auto a = popup("a"), b = popup("b");
        m_state->set_popupalert("X", a);
        m_state->set_popupalert("X", b);
        QCOMPARE(m_state->get_popupalerts().value("X"), b);
        // Removes the covered entry for good: once b is cleared too, the channel has no popup, and
        // a does not return.
        m_state->clear_popupalert("X", a);
        QCOMPARE(m_state->get_popupalerts().value("X"), b);
        m_state->clear_popupalert("X", b);
        QVERIFY(m_state->get_popupalerts().isEmpty());
        // Clearing or asking for a channel that was never set is allowed and changes nothing.
        m_state->clear_popupalert("none", b);
        QVERIFY(!m_state->get_gauge_color("none"));
        auto red = color(RED);
        m_state->set_channel_color("X", red);
        // The state does not filter repeats: red now lies on the stack twice and needs two clears.
        // Callers therefore have to pair each set with one clear.
        m_state->set_channel_color("X", red);
        m_state->clear_channel_color("X", red);
        QCOMPARE(m_state->get_gauge_color("X"), red); // one entry removed at a time
    }
};

QTEST_GUILESS_MAIN(TestAlertEngine)
#include "tst_alert_engine.moc"
