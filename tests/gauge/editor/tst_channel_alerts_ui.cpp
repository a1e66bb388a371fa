// The alert rule editor in the Customize Channel popup, reached as on the dashboard: the gauge
// host's gear, "EDIT" (the "Customize Gauge" dialog), the channel's customize button, the "Alerts"
// tab. Each dialog the editor opens there ("Edit Value", the range-type drop-down, "Select
// Action", "Select Color", the delete confirmations) stands above the popup and takes the clicks;
// a threshold typed into "Edit Value" reaches the rule and, on SAVE, the preferences file.
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule.h"
#include "core/alerts/alert_rule_collection.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "gauge/editor/customize_channel_popup.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/testing/gauge_testing.h"
#include "host_fixture.h"
#include "ui_driver.h"
#include "uix/cache/object_cache.h"
#include "uix/popup/popup_stack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;
using namespace ui_driver;

namespace {

// The fixture looks the host up by the object name "host", so a scene without it fails in
// show_host.
const char *SCENE = R"(
import QtQuick
import Brimla.Gauge
Item {
    anchors.fill: parent
    ChannelAnalysisWidget { objectName: "host"; x: 10; y: 60; width: 400; height: 300 }
}
)";

QList<ChannelMeta> page_channels()
{
    // The limits matter below: RPM's range of 10000 makes one press of a threshold's plus button
    // worth 100, and its upper limit is the end shown in "230 - 10000".
    return {ChannelMeta("RPM", "rpm", 0, 10000, 0), ChannelMeta("Speed", "km/h", 0, 300, 1)};
}

// A step done by a helper; a failure inside it ends the test.
#define STEP(call)                                                                                                    \
    do {                                                                                                              \
        call;                                                                                                         \
        if (QTest::currentTestFailed())                                                                               \
            return;                                                                                                   \
    } while (false)

// Both conversions give null when the variant holds no such object, so a missing property shows up
// as a failed check or as "nothing to click".
QObject *object(const QVariant &v) { return v.value<QObject *>(); }
QQuickItem *item(const QVariant &v) { return v.value<QQuickItem *>(); }

} // namespace

// Tests start with open_alerts_tab, which fills rules_view; screen, rule and summaries read
// through it and must not be called earlier. A failed check inside a helper only leaves that
// helper, so helpers are called through STEP to end the test as well.
class TestChannelAlertsUi : public HostFixture
{
    Q_OBJECT

    QObject *rules_view = nullptr;
    // Read by open_alerts_tab when the window is made, so a test must change it before that call.
    QSize m_window_size{1200, 675};
    BrimlaUserPrefs *prefs() { return qobject_cast<BrimlaUserPrefs *>(settings->userPrefs()); }

    // Lets the frame-deferred steps, the slides and the popups' transitions run.
    void settle(double seconds = 0.5)
    {
        // Two kinds of time are involved: the test's clock moves only by these advances, while the
        // wait lets the event loop run. The second advance and the grab then draw a frame with the
        // results of the first.
        clock.advance(seconds);
        QTest::qWait(20);
        clock.advance(0.05);
        h->grab_window();
    }

    // The item's centre lies inside every clipping item around it.
    static bool centre_in_view(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        // Climbs the visual parents, since clipping follows these and not object ownership. One
        // clipping ancestor that misses the centre is enough to say no, however deep the item
        // lies.
        for (QQuickItem *up = target->parentItem(); up; up = up->parentItem()) {
            if (up->clip() && !up->contains(up->mapFromScene(centre)))
                return false;
        }
        return true;
    }

    // Wheels the scrolling view around the item until the item's centre shows, as a user does.
    void scroll_to(QQuickItem *target)
    {
        QQuickItem *view = target->parentItem();
        // Finds the nearest flickable around the item. Without one, `view` ends null, the loop
        // below does nothing, and press decides whether the item can be reached.
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        // At most 30 notches, so an item that can never come into view ends in a failed check in
        // press and not in an endless loop.
        for (int i = 0; view && i < 30 && !centre_in_view(target); ++i) {
            const qreal y = target->mapToItem(view, QPointF(0, target->height() / 2)).y();
            const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
            // 120 is one notch of a wheel. A centre above the view's top has a negative y and
            // wheels up; otherwise it wheels down: at y = 650 in a view 400 high, -120 is sent
            // until the centre shows.
            QWheelEvent wheel(at, window()->mapToGlobal(at), QPoint(), QPoint(0, y < 0 ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window(), &wheel);
            // The view may glide after a notch, so its position is only judged once it has had
            // time to move.
            QTest::qWait(150);
        }
    }

    // A click at the centre of the item, where the user sees it.
    void press(QQuickItem *target)
    {
        // Drawing a frame first brings the layout up to date, so the centre is computed from where
        // the item really stands.
        h->grab_window();
        QVERIFY2(target, "nothing to click");
        QVERIFY2(target->isVisible(), qPrintable(target->objectName()));
        scroll_to(target);
        // Checked again after scrolling, because scroll_to gives up silently; a click on a hidden
        // centre would land on some other item.
        QVERIFY2(centre_in_view(target), qPrintable(target->objectName() + " is out of view"));
        click(window(), target);
        settle();
    }

    QObject *screen(const char *name) { return object(rules_view->property(name)); }
    // Read afresh at each call, as the current rule changes when one is added or opened.
    QObject *rule() { return object(rules_view->property("current_alertrule")); }
    QList<QQuickItem *> summaries(const char *screen_name)
    {
        // The list is built anew on each call, which lets QTRY_COMPARE poll it while rows come and
        // go.
        QList<QQuickItem *> out;
        for (const QVariant &v : screen(screen_name)->property("summaries").toList())
            out << item(v);
        return out;
    }

    // The popup on top of the window's stack, once it has opened, checked to be `title`d.
    QObject *top_popup(const QString &title = {})
    {
        QObject *top = nullptr;
        // Waits for the last popup in the stack to be fully open and gives null if that never
        // happens. The stack is read again each time, so a popup that appears late is still found.
        if (!QTest::qWaitFor([&] {
                const QList<QObject *> shown = uix::PopupStack::shown_popups(window());
                top = shown.isEmpty() ? nullptr : shown.last();
                return top && top->property("opened").toBool();
            }))
            return nullptr;
        QTest::qWait(300); // its opening transition
        // An empty title skips the check, as for the drop-down list. On a mismatch the log names
        // the popup that was really on top, which tells more than the null alone.
        if (!title.isEmpty() && top->property("title").toString() != title) {
            qWarning("on top: %s", qPrintable(top->property("title").toString()));
            return nullptr;
        }
        return top;
    }

    // The visible item of the popup whose `property` reads `value`, the last one drawn.
    static QQuickItem *in_popup(QObject *popup, const char *property, const QString &value)
    {
        // An item without the property reads as an empty string, so `value` must not be empty or
        // nearly every visible item would match.
        QList<QQuickItem *> found;
        collect(item(popup->property("contentItem")),
                [&](QQuickItem *candidate) {
                    return candidate->isVisible() && candidate->property(property).toString() == value;
                },
                found);
        return found.isEmpty() ? nullptr : found.last();
    }
    static QQuickItem *button_in(QObject *popup, const QString &text)
    {
        QList<QQuickItem *> found;
        collect(item(popup->property("contentItem")),
                [&](QQuickItem *candidate) {
                    // Asking for a button class keeps out labels that show the same text, such as
                    // the text item inside the button itself.
                    return candidate->isVisible() && candidate->inherits("QQuickAbstractButton") &&
                           candidate->property("text").toString() == text;
                },
                found);
        return found.isEmpty() ? nullptr : found.last();
    }

    // Answers a builder's dialog with one of its buttons; the dialog closes.
    void answer(QObject *dialog, const QString &text)
    {
        QVERIFY(dialog);
        // The dialog may be destroyed as it closes; the guarded pointer then turns null, which
        // counts as closed, where a plain pointer would dangle.
        const QPointer<QObject> open(dialog);
        STEP(press(button_in(dialog, text)));
        QTRY_VERIFY(!open || !open->property("visible").toBool());
    }

    // The dashboard's way in: the gear, "EDIT", the "Channel" tab, RPM's customize button,
    // the "Alerts" tab.
    void open_alerts_tab()
    {
        STEP(show_host(SCENE, m_window_size, page_channels()));
        ConfigMap config;
        gauge_config_map::set_gauge_type(config, "Analog");
        config.child("Channel").set_value("channel", "RPM");
        QVERIFY(host->update_gauge(config));
        settle(1.1);

        STEP(press(find_named(window(), "gear_button")));
        QTest::qWait(300); // the menu's opening transition
        QQuickItem *edit = nullptr;
        // value(0) gives null for an empty list, so the search is simply repeated until the menu's
        // entry exists.
        QTRY_VERIFY((edit = find_all(window(), [](QQuickItem *candidate) {
                                return candidate->inherits("brimla::BetterButtonBehavior") &&
                                       candidate->property("label_text").toString() == "EDIT";
                            }).value(0)));
        STEP(press(edit));
        QObject *gauge_editor = top_popup("Customize Gauge");
        QVERIFY(gauge_editor);
        // press fails at once on a null item, so the wait for the button has to come before it.
        QTRY_VERIFY(button_in(gauge_editor, "Channel"));
        STEP(press(button_in(gauge_editor, "Channel")));
        QTRY_VERIFY(find_in_row(window(), "channel_customize", "channel", "RPM"));
        STEP(press(find_in_row(window(), "channel_customize", "channel", "RPM")));

        QObject *popup = top_popup("Customize Channel");
        QVERIFY(popup);
        // Later steps reach the editor through the cached popup, so the dialog on screen must be
        // that same object.
        QCOMPARE(popup, cached_alerts_editor_popup()->dialog.data());
        STEP(press(button_in(popup, "Alerts")));
        // Fetched after the "Alerts" tab has been pressed; from here on the other helpers can be
        // used.
        rules_view = item(cached_alerts_editor_popup()->alerts_tab->property("rules_view"));
        QVERIFY(rules_view);
        QCOMPARE(rules_view->property("current_screen").toString(), QStringLiteral("rule_list"));
    }

    // The add item of the rule list: a new rule, whose screen opens.
    void add_rule()
    {
        QQuickItem *add = item(screen("rule_list")->property("add_item"));
        QVERIFY(add);
        STEP(press(add->findChild<QQuickItem *>("add_item_button")));
        // The name of the screen changes first and its slide comes after, hence the settle at the
        // end before anything is clicked.
        QTRY_COMPARE(rules_view->property("current_screen").toString(), QStringLiteral("group_list"));
        QVERIFY(rule());
        settle();
    }

    // The value of a threshold field, typed into its "Edit Value" dialog.
    void type_threshold(QQuickItem *spin, const QString &text)
    {
        STEP(press(spin->findChild<QQuickItem *>("value")));
        QObject *editor = top_popup("Edit Value");
        QVERIFY(editor);
        QQuickItem *field = item(item(editor->property("content"))->property("field"));
        STEP(press(field));
        QTRY_VERIFY(field->hasActiveFocus());
        // Selects the old number so that typing replaces it: over 100, "230" gives 230 and not
        // 100230.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        // Each character is sent as a Latin-1 key, which is enough for digits and signs.
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        STEP(answer(editor, "OK"));
    }

    void choose_action(const QString &tile_title)
    {
        // Must start on the group list and leaves the action editor open, so a second call needs
        // the back button pressed in between.
        STEP(press(item(screen("group_list")->property("add_item"))->findChild<QQuickItem *>("add_item_button")));
        QObject *dialog = top_popup("Select Action");
        QVERIFY(dialog);
        STEP(press(in_popup(dialog, "title", tile_title)));
        STEP(answer(dialog, "SAVE"));
        QTRY_COMPARE(rules_view->property("current_screen").toString(), QStringLiteral("action_editor"));
        settle();
    }

private slots:
    void initTestCase() { start_fixture(); }

    void init()
    {
        // Set again for each test, so that every one starts on this clock whatever ran before it.
        Clock::set_default_clock(&clock);
        m_window_size = QSize(1200, 675);
        // The preferences live as long as the whole class, so rules saved by one test would appear
        // in the next. Waiting for the save keeps this write from overlapping the test's own.
        prefs()->set_alertrules("RPM", std::make_shared<AlertRuleCollection>("RPM"));
        settings->userPrefs()->wait_for_saves();
    }

    void cleanup()
    {
        // It points into the popup that end_test removes, so it is cleared first.
        rules_view = nullptr;
        end_test();
    }

    void cleanupTestCase() { end_fixture(); }

    void every_dialog_of_the_alert_editor_opens_on_top_and_takes_the_clicks_data()
    {
        QTest::addColumn<QSize>("window_size");
        QTest::addColumn<bool>("stored_rule");
        QTest::newRow("desktop window, no rules yet") << QSize(1200, 675) << false;
        // The rule list is built while the popup's first tab shows.
        QTest::newRow("phone window, a stored rule") << QSize(500, 888) << true;
    }

    void every_dialog_of_the_alert_editor_opens_on_top_and_takes_the_clicks()
    {
        QFETCH(QSize, window_size);
        QFETCH(bool, stored_rule);
        m_window_size = window_size;
        // Stored before the popup opens, so the rule list is built with one row already in it and
        // the new rule becomes the second.
        if (stored_rule) {
            auto stored = std::make_shared<AlertRuleCollection>("RPM");
            stored->append(std::make_shared<AlertRule>(true, ">=", 100, QVariant()));
            prefs()->set_alertrules("RPM", stored);
        }
        STEP(open_alerts_tab());
        const int rules_before = int(summaries("rule_list").size());
        QCOMPARE(rules_before, stored_rule ? 1 : 0);
        STEP(add_rule());
        QObject *group_list = screen("group_list");

        // The range-type drop-down.
        QQuickItem *range = item(group_list->property("range_selector"));
        STEP(press(range));
        QObject *list = top_popup();
        QCOMPARE(list, object(range->property("popup")));
        // Escape closes the list alone.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!list->property("visible").toBool());
        settle();
        // Escape must be used up by the list on top; had it reached the popup below as well, the
        // whole editor would have closed.
        QVERIFY(cached_alerts_editor_popup()->dialog->property("opened").toBool());
        STEP(press(range));
        QCOMPARE(top_popup(), list);
        STEP(press(in_popup(list, "text", "to")));
        // The list shows "to", but the rule stores "-" for a range with two ends.
        QTRY_COMPARE(rule()->property("range_type").toString(), QStringLiteral("-"));

        // "Edit Value" of the low threshold.
        STEP(type_threshold(item(group_list->property("low_field")), "230"));
        QCOMPARE(rule()->property("low_threshold").toDouble(), 230.0);

        // "Select Action", twice, and "Select Color" in the colour action's editor.
        STEP(choose_action("Set Gauge Color"));
        QQuickItem *block = item(item(screen("action_editor")->property("editor"))->property("color_block"));
        // The alerts tab's title names the rule and the action; both tab titles show whole.
        QList<QQuickItem *> titles;
        collect(item(cached_alerts_editor_popup()->dialog->property("contentItem")),
                [](QQuickItem *candidate) { return candidate->objectName() == "tab_title"; }, titles);
        QCOMPARE(titles.size(), 2);
        // 230 is the typed low threshold; 10000 is RPM's upper limit, which the new rule has as
        // its high end. The text also shows that the title follows the edits before anything is
        // saved.
        QCOMPARE(titles[1]->property("text").toString(), QStringLiteral("Customize RPM : 230 - 10000 : Set Gauge Color"));
        // The 500 px window is the hard case: both titles share its width and neither may be cut
        // short.
        for (QQuickItem *title : titles)
            QVERIFY2(!title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
        STEP(press(block));
        QObject *colors = top_popup("Select Color");
        QVERIFY(colors);
        STEP(press(in_popup(colors, "objectName", "preset_#1976D2")));
        STEP(answer(colors, "OK"));
        auto *action = qobject_cast<BaseAlertAction *>(object(rules_view->property("current_action")));
        QVERIFY(action);
        const QColor blue("#1976D2");
        // #1976D2 is 25, 118, 210, so the action should hold about 0.098, 0.463 and 0.824, with
        // full opacity.
        QCOMPARE(qobject_cast<ColorAlertAction *>(action)->color_rgba(),
                 (QList<double>{blue.redF(), blue.greenF(), blue.blueF(), 1.0}));
        STEP(press(item(screen("action_editor")->property("back_button"))));
        STEP(choose_action("Popup: \"Alert\""));
        STEP(press(item(screen("action_editor")->property("back_button"))));
        QTRY_COMPARE(summaries("group_list").size(), 2);

        // The confirmation of an action's delete.
        STEP(press(item(summaries("group_list").value(0)->property("delete_button"))));
        QObject *confirm = top_popup("Delete");
        QVERIFY(confirm);
        QVERIFY(in_popup(confirm, "msg", "Delete Action Set Gauge Color?"));
        STEP(answer(confirm, "OK"));
        QTRY_COMPARE(summaries("group_list").size(), 1);
        // The row count is only the view; this checks that the rule itself lost the action too.
        QCOMPARE(qobject_cast<AlertRule *>(rule())->alert_actions().size(), 1);

        // The confirmation of a rule's delete.
        STEP(press(item(group_list->property("back_button"))));
        QTRY_COMPARE(summaries("rule_list").size(), rules_before + 1);
        // The new rule comes last, so its index equals the earlier count: with one stored rule it
        // is row 1 of 2, and the list goes back to 1 after the delete.
        STEP(press(item(summaries("rule_list").value(rules_before)->property("delete_button"))));
        confirm = top_popup("Delete");
        QVERIFY(confirm);
        QVERIFY(in_popup(confirm, "msg", "Delete Group 230 - 10000?"));
        STEP(answer(confirm, "OK"));
        QTRY_COMPARE(summaries("rule_list").size(), rules_before);
        QVERIFY(cached_alerts_editor_popup()->dialog->property("opened").toBool());
    }

    void a_typed_threshold_is_stored_in_the_rule_and_the_preferences()
    {
        STEP(open_alerts_tab());
        STEP(add_rule());
        QQuickItem *low = item(screen("group_list")->property("low_field"));
        QCOMPARE(rule()->property("low_threshold").toDouble(), 0.0);
        // A press moves a threshold by a hundredth of the channel's range.
        STEP(press(low->findChild<QQuickItem *>("plus")));
        // (10000 - 0) / 100 = 100, added to the starting 0.
        QCOMPARE(rule()->property("low_threshold").toDouble(), 100.0);
        STEP(type_threshold(low, "230"));
        QCOMPARE(rule()->property("low_threshold").toDouble(), 230.0);
        QCOMPARE(low->property("value").toDouble(), 230.0);
        // The edits so far belong to the popup alone: the rule on screen has 230, while the
        // preferences still hold no rule until SAVE.
        QCOMPARE(prefs()->get_alertrules("RPM")->alert_rules().size(), 0);

        QObject *popup = cached_alerts_editor_popup()->dialog;
        STEP(answer(popup, "SAVE"));
        const AlertRuleCollectionPtr stored = prefs()->get_alertrules("RPM");
        QCOMPARE(stored->alert_rules().size(), 1);
        QCOMPARE(stored->alert_rules().first()->low_threshold().toDouble(), 230.0);
        // Saving finishes in the background, so the file may only be read after this wait.
        settings->userPrefs()->wait_for_saves();
        QFile file(settings->userPrefs()->prefs_file());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject alerts = QJsonDocument::fromJson(file.readAll()).object().value("alerts").toObject();
        // A missing key yields an empty object or array, so a wrong layout fails on the size check
        // and does not crash.
        const QJsonArray rules = alerts.value("RPM").toObject().value("alert_rules").toArray();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules.first().toObject().value("low_threshold").toDouble(), 230.0);
        // The range type was left alone in this test, so the file shows the one a new rule starts
        // with.
        QCOMPARE(rules.first().toObject().value("range_type").toString(), QStringLiteral(">="));
    }
};

QTEST_MAIN(TestChannelAlertsUi)
#include "tst_channel_alerts_ui.moc"
