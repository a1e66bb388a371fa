// The gauge host and its editor in a window, driven as a user drives them: the gear and its
// menu, "Add Gauge" with Digital then Analog and a channel picked, SAVE and CANCEL, the locked
// host, and the Customize Channel popup's range rules, step, window size and CANCEL.
#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/editor/base_channel_gauge_customization_view.h"
#include "gauge/editor/channel_override_logic.h"
#include "gauge/editor/customize_channel_popup.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/editor/gauge_editor_logic.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/testing/gauge_testing.h"
#include "host_fixture.h"
#include "ui_driver.h"
#include "uix/cache/object_cache.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;
using namespace ui_driver;

// The movable container of a free-form page, as far as the host can tell.
class FreeScatter : public QQuickItem
{
    Q_OBJECT

public:
    using QQuickItem::QQuickItem;
};

namespace {

// The host sits at 10, 10 and measures 400 by 300, so a click at 200, 200 lands inside it but away
// from its edges. The locked-host test depends on that.
const char *SCENE = R"(
import QtQuick
import Brimla.Gauge
Item {
    anchors.fill: parent
    ChannelAnalysisWidget { objectName: "host"; x: 10; y: 10; width: 400; height: 300 }
}
)";

// The same host with a FreeScatter as its parent, which is the one difference that gives the gear
// menu its four ordering entries. Brimla.Test must be registered before this text is loaded.
const char *FREE_FORM_SCENE = R"(
import QtQuick
import Brimla.Gauge
import Brimla.Test
Item {
    anchors.fill: parent
    FreeScatter {
        ChannelAnalysisWidget { objectName: "host"; x: 10; y: 10; width: 400; height: 300 }
    }
}
)";

// The ranges are picked for their steps: RPM moves by 100 and Gear by 1, so a few clicks give
// round numbers. Gear ends at 5 here, which the range test counts on.
QList<ChannelMeta> page_channels()
{
    return {ChannelMeta("RPM", "rpm", 0, 10000, 0), ChannelMeta("Speed", "km/h", 0, 300, 1),
            ChannelMeta("Gear", "", 0, 5, 0)};
}

} // namespace

// The tests click real items in a window and then compare three things: the host's live map, the
// editor's working map and what the popup holds. Two kinds of time are involved. The fixture's
// clock is moved by hand, while Qt Quick transitions need real waiting.
class TestGaugeEditorUi : public HostFixture
{
    Q_OBJECT

    int removes = 0;

    // Lets the frame-deferred steps and the popups' transitions run.
    void settle(double seconds = 0.05)
    {
        // The first advance runs work that is already waiting, the real wait lets Qt deliver
        // events and lay out items, and the second advance runs what those events put off in turn.
        // The clock therefore moves by twice the given time: settle(1.1) is 2.2 seconds.
        clock.advance(seconds);
        QTest::qWait(20);
        clock.advance(seconds);
    }

    void show(const char *scene, QSize size = {1200, 900})
    {
        // A failed check inside show_host() returns from that function only. Hence the test for a
        // failure afterwards, before host is used.
        show_host(scene, size, page_channels());
        if (QTest::currentTestFailed())
            return;
        // The host does not take itself off the page; it emits remove. The tests count those
        // signals, and init() sets the count back to zero.
        connect(host, &ChannelAnalysisWidget::remove, this, [this](ChannelAnalysisWidget *) { ++removes; });
        settle(1.1);
    }

    // Fetches the editor from the open dialog on each call, since saving or cancelling takes the
    // dialog away and a kept pointer would go stale. Null means that no dialog is open.
    GaugeEditorLogic *editor()
    {
        QObject *dialog = host->customize_dialog();
        return dialog ? dialog->property("editor").value<GaugeEditorLogic *>() : nullptr;
    }

    // Finds the row by its display name, which may differ from the type key in the map. Choosing a
    // type rebuilds the tabs, so the helper settles before the caller looks at them.
    void choose_type(const QString &display_name)
    {
        click(window(), find_in_row(window(), "gauge_check", "name", display_name));
        settle();
    }

    void tick_channel(const QString &channel)
    {
        click(window(), find_in_row(window(), "channel_check", "channel", channel));
        settle();
    }

    void open_tab(const QString &title)
    {
        click(window(), find_button(window(), title));
        settle();
    }

    // The popup belongs to a shared cache and not to a host, so it can exist while closed. A
    // non-null dialog therefore does not mean it is showing; popup_open() also checks "visible".
    QObject *popup_dialog()
    {
        const auto popup = cached_alerts_editor_popup();
        return popup ? popup->dialog.data() : nullptr;
    }
    bool popup_open() { return popup_dialog() && popup_dialog()->property("visible").toBool(); }

    ChannelOverrideLogic *overrides_tab()
    {
        const auto popup = cached_alerts_editor_popup();
        return popup ? qobject_cast<ChannelOverrideLogic *>(popup->overrides_tab.data()) : nullptr;
    }

    // The host with an Analog gauge of RPM and its editor open on the "Channel" tab.
    void open_channel_tab(const QString &type_key = "Analog")
    {
        ConfigMap config;
        gauge_config_map::set_gauge_type(config, type_key);
        // A Line Chart uses the multi picker, which stores a list, while the other kind used here
        // stores one string. The section is written in the form its picker would have produced.
        config.child("Channel").set_value("channel", type_key == "Line Chart" ? QVariant(QStringList{"RPM"})
                                                                                 : QVariant("RPM"));
        // The host gets its gauge first, so the dialog opens to edit an existing gauge and not as
        // "Add Gauge".
        QVERIFY(host->update_gauge(config));
        host->show_customize_dialog();
        settle();
        QVERIFY(editor());
        // The tabs that depend on the type arrive on a later frame, so the helper waits for
        // "Channel" before asking for its index. Selecting the tab then builds the picker, and the
        // last wait is for the customize button in the RPM row.
        QTRY_VERIFY(editor()->tab("Channel"));
        editor()->set_current_index(int(editor()->tab_titles().indexOf("Channel")));
        settle();
        QTRY_VERIFY(find_in_row(window(), "channel_customize", "channel", "RPM"));
    }

private slots:
    void initTestCase()
    {
        // Done before any scene is loaded, because FREE_FORM_SCENE imports this module and would
        // not load without it.
        qmlRegisterType<FreeScatter>("Brimla.Test", 1, 0, "FreeScatter");
        start_fixture();
    }

    void init()
    {
        // The clock is put in place before a test builds its host, so settle() controls the time
        // that the host and its popup see.
        Clock::set_default_clock(&clock);
        removes = 0;
    }

    void cleanup() { end_test(); }

    void cleanupTestCase() { end_fixture(); }

    // Follows a new gauge from an empty slot to a saved one. The editor works on its own map:
    // after a type and a channel are chosen the host's configuration is still empty, and only SAVE
    // hands it over.
    void add_a_gauge_digital_then_analog_and_save()
    {
        show(SCENE);
        host->show_customize_dialog();
        settle();
        QVERIFY(editor());
        QCOMPARE(host->customize_dialog()->property("title").toString(), QString("Add Gauge"));
        QCOMPARE(editor()->tab_titles(), QStringList{"Gauge Type"});
        QVERIFY(editor()->gauge_config().map("Gauge Type")->isEmpty());

        choose_type("Digital");
        QCOMPARE(editor()->tab_titles(), (QStringList{"Gauge Type", "Channel", "Text Values", "Settings"}));
        QCOMPARE(editor()->current_tab()->title(), QString("Channel"));
        for (const char *section : {"Channel", "Text Values", "Settings"})
            QVERIFY(editor()->gauge_config().map(section));

        QTRY_VERIFY(find_in_row(window(), "channel_check", "channel", "RPM"));
        tick_channel("RPM");
        QCOMPARE(editor()->gauge_config().map("Channel")->value("channel").toString(), QString("RPM"));
        // Picking a channel in a single picker also moves the editor on to the next tab, just as
        // choosing a type does. The test has to go back to "Gauge Type" by hand.
        QCOMPARE(editor()->current_tab()->title(), QString("Text Values"));

        open_tab("Gauge Type");
        choose_type("Analog");
        // Analog has no "Text Values" tab, so the list shrinks from four titles to three and the
        // editor lands on "Channel" again.
        QCOMPARE(editor()->tab_titles(), (QStringList{"Gauge Type", "Channel", "Settings"}));
        QCOMPARE(editor()->current_tab()->title(), QString("Channel"));
        // Both kinds use the "Channel" section: the choice stays.
        QTRY_VERIFY(find_in_row(window(), "channel_check", "channel", "RPM"));
        QVERIFY(find_in_row(window(), "channel_check", "channel", "RPM")->parentItem()->property("selected").toBool());
        QVERIFY(host->gauge_config().isEmpty());

        QStringList updated;
        // Connected before SAVE is clicked, as the signal is sent while the save is handled. It
        // carries the channel names, so one string in the map must arrive as a list of one.
        connect(host, &ChannelAnalysisWidget::gauge_updated, this,
                [&updated](ChannelAnalysisWidget *, const QStringList &channels) { updated = channels; });
        click(window(), find_button(window(), "SAVE"));
        settle();
        QVERIFY(qobject_cast<AnalogGauge *>(host->gauge()));
        QCOMPARE(gauge_config_map::gauge_type(host->gauge_config()).value_or(""), QString("Analog"));
        QCOMPARE(updated, QStringList{"RPM"});
        QVERIFY(!host->customize_dialog());
    }

    // Changes both type and channel in the editor and then cancels. The host must keep the same
    // gauge object and the same map, and must not ask to be removed, because the slot was filled
    // before the editor opened.
    void cancel_leaves_the_map_unchanged()
    {
        show(SCENE);
        open_channel_tab();
        const ConfigMap live = host->gauge_config();
        // live shares its contents with the host's map, so comparing it with itself would prove
        // nothing. The deep copy keeps the old values and would show a write that slipped through.
        const ConfigMap before = live.deep_copy();
        BaseGauge *gauge = host->gauge();
        open_tab("Gauge Type");
        choose_type("Digital");
        QTRY_VERIFY(find_in_row(window(), "channel_check", "channel", "Speed"));
        tick_channel("Speed");
        click(window(), find_button(window(), "CANCEL"));
        settle();
        QVERIFY(!host->customize_dialog());
        QCOMPARE(host->gauge(), gauge);
        QVERIFY(host->gauge_config().is_same(live));
        QCOMPARE(live, before);
        QCOMPARE(removes, 0);
    }

    // In a slot with no gauge, cancelling leaves nothing to show, so the host asks for its own
    // removal exactly once. Compare cancel_leaves_the_map_unchanged, where the count stays 0.
    void cancel_on_add_gauge_removes_the_slot()
    {
        show(SCENE);
        host->show_customize_dialog();
        settle();
        click(window(), find_button(window(), "CANCEL"));
        settle();
        QCOMPARE(removes, 1);
    }

    void the_gear_menu_of_a_grouped_and_a_free_form_page_data()
    {
        QTest::addColumn<bool>("free_form");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("grouped") << false << QStringList{"EDIT", "DELETE"};
        QTest::newRow("free-form") << true
                                   << QStringList{"EDIT", "DELETE", "RAISE", "LOWER", "RAISE TO TOP", "LOWER TO BOTTOM"};
    }

    // The menu depends on what holds the host: inside a FreeScatter it also offers the four
    // ordering entries. One entry is then clicked in each case, to show that it reaches the right
    // signal.
    void the_gear_menu_of_a_grouped_and_a_free_form_page()
    {
        QFETCH(bool, free_form);
        QFETCH(QStringList, items);
        show(free_form ? FREE_FORM_SCENE : SCENE);
        click(window(), find_named(window(), "gear_button"));
        settle(0.3);
        QTest::qWait(300); // the menu's opening transition
        QStringList shown;
        // The lambda runs again on each retry, so entries that appear late are still picked up.
        // Buttons without a label, such as icon buttons, are skipped; otherwise the count would
        // never match. The order is checked separately afterwards.
        QTRY_VERIFY((shown = [this] {
                        QStringList texts;
                        for (QQuickItem *row : find_all(window(), [](QQuickItem *item) {
                                 return item->inherits("brimla::BetterButtonBehavior") &&
                                        !item->property("label_text").toString().isEmpty();
                             }))
                            texts << row->property("label_text").toString();
                        return texts;
                    }())
                        .size() == items.size());
        QCOMPARE(shown, items);

        QStringList moves;
        connect(host, &ChannelAnalysisWidget::update_z_index, this,
                [&moves](ChannelAnalysisWidget *, const QString &mode) { moves << mode; });
        const QString chosen = free_form ? "RAISE TO TOP" : "DELETE";
        // The entry is looked up again at the time of the click. value(0) gives null instead of
        // reading past the end if nothing matches.
        click(window(), find_all(window(), [&chosen](QQuickItem *item) {
                            return item->inherits("brimla::BetterButtonBehavior") &&
                                   item->property("label_text").toString() == chosen;
                        }).value(0));
        settle(0.3);
        // Ordering entries report their own label text as the mode, so the page receives "RAISE TO
        // TOP" unchanged. DELETE is seen through the remove count.
        if (free_form)
            QCOMPARE(moves, QStringList{"RAISE TO TOP"});
        else
            QCOMPARE(removes, 1);
    }

    // Locking fades the options panel to 0, and neither a click on the faded gear nor one on the
    // gauge may bring it back. Unlocking must restore it to 1, so the lock leaves no lasting
    // effect.
    void a_locked_host_opens_no_menu_and_stays_faded()
    {
        show(SCENE);
        QQuickItem *panel = host->options_panel();
        QVERIFY(panel);
        QTRY_COMPARE(panel->property("button_level").toDouble(), 1.0);
        host->set_locked(true);
        settle(1.1);
        QCOMPARE(panel->property("button_level").toDouble(), 0.0);
        click(window(), find_named(window(), "gear_button"));
        // Waits as long as an opening menu would need, so the absence of "EDIT" means that no menu
        // was opened and not that it was still on its way.
        QTest::qWait(300);
        QVERIFY(find_all(window(), [](QQuickItem *item) { return item->property("label_text").toString() == "EDIT"; })
                    .isEmpty());
        // This click falls inside the host but off the gear, where a touch could wake the panel.
        // The level is read after 2.2 seconds of clock time, long enough for a fade to have shown.
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(200, 200));
        settle(1.1);
        QCOMPARE(panel->property("button_level").toDouble(), 0.0);
        host->set_locked(false);
        settle(1.1);
        QCOMPARE(panel->property("button_level").toDouble(), 1.0);
    }

    // RPM has precision 0 on the page. Analog's single picker keeps it, while the Line Chart's
    // multi picker starts from 2. Range and step are the same in both rows: 0 to 10000, with a
    // hundredth of that, 100, as the step.
    void the_popup_starts_from_the_channel_range_data()
    {
        QTest::addColumn<QString>("type_key");
        QTest::addColumn<double>("precision");
        QTest::newRow("single picker") << "Analog" << 0.0;
        QTest::newRow("multi picker") << "Line Chart" << 2.0;
    }

    void the_popup_starts_from_the_channel_range()
    {
        QFETCH(QString, type_key);
        QFETCH(double, precision);
        show(SCENE);
        open_channel_tab(type_key);
        click(window(), find_in_row(window(), "channel_customize", "channel", "RPM"));
        settle();
        QTRY_VERIFY(popup_open());
        QTest::qWait(350); // the opening transition
        ChannelOverrideLogic *tab = overrides_tab();
        QCOMPARE(tab->min_value(), 0.0);
        QCOMPARE(tab->max_value(), 10000.0);
        QCOMPARE(tab->precision(), precision);
        QCOMPARE(tab->step_value(), 100.0);
        // The spin fields are checked apart from the logic object, because a lost binding would
        // leave the right value in one and a stale value on screen.
        QCOMPARE(tab->findChild<QQuickItem *>("min_field")->property("value").toDouble(), 0.0);
        QCOMPARE(tab->findChild<QQuickItem *>("max_field")->property("value").toDouble(), 10000.0);
    }

    // When one end passes the other it takes it along. Raising the minimum from 0, the sixth click
    // gives 6 and lifts the maximum from 5 to 6, and the seventh gives 7 and 7. Lowering the
    // maximum from 5, the sixth click gives -1 and pulls the minimum down too, and the eighth ends
    // at -3 and -3.
    void the_range_is_never_inverted_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // Gear: 0 to 5, step 1.
        QTest::newRow("minimum raised past the maximum") << "min_field" << "plus" << 7 << 7.0 << 7.0;
        QTest::newRow("maximum lowered past the minimum") << "max_field" << "minus" << 8 << -3.0 << -3.0;
    }

    void the_range_is_never_inverted()
    {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(double, min);
        QFETCH(double, max);
        show(SCENE);
        ConfigMap config;
        gauge_config_map::set_gauge_type(config, "Analog");
        config.child("Channel").set_value("channel", "Gear");
        QVERIFY(host->update_gauge(config));
        host->show_customize_dialog();
        settle();
        QTRY_VERIFY(editor()->tab("Channel"));
        editor()->set_current_index(1);
        settle();
        QTRY_VERIFY(find_in_row(window(), "channel_customize", "channel", "Gear"));
        click(window(), find_in_row(window(), "channel_customize", "channel", "Gear"));
        settle();
        QTRY_VERIFY(popup_open());
        QTest::qWait(350); // the opening transition
        ChannelOverrideLogic *tab = overrides_tab();
        QCOMPARE(tab->step_value(), 1.0);
        QQuickItem *spin = tab->findChild<QQuickItem *>(field);
        for (int i = 0; i < clicks; ++i) {
            // Both spin fields have buttons named "plus" and "minus", so the search starts at the
            // chosen field. Settling after each click lets one step take effect before the next.
            click(window(), spin->findChild<QQuickItem *>(button));
            settle();
        }
        // The same pair must show up in the logic object, in the two fields and in the popup's
        // map, as moving one end changes the other without a click on its own field.
        QCOMPARE(tab->min_value(), min);
        QCOMPARE(tab->max_value(), max);
        QCOMPARE(tab->findChild<QQuickItem *>("min_field")->property("value").toDouble(), min);
        QCOMPARE(tab->findChild<QQuickItem *>("max_field")->property("value").toDouble(), max);
        QCOMPARE(tab->config().value("min_value").toDouble(), min);
        QCOMPARE(tab->config().value("max_value").toDouble(), max);

        click(window(), find_button(window(), "SAVE"));
        settle();
        // SAVE files the values under the channel's name in "overrides" of the editor's "Channel"
        // section. The five keys are a full set, including precision and the colour settings that
        // were never touched, not just the changed range.
        const ConfigMap stored = *editor()->gauge_config().map("Channel")->map("overrides")->map("Gear");
        QCOMPARE(stored.value("min_value").toDouble(), min);
        QCOMPARE(stored.value("max_value").toDouble(), max);
        QCOMPARE(stored.keys().size(), 5);
        // The live map is not the editor's.
        QVERIFY(!host->gauge_config().map("Channel")->map("overrides"));
    }

    void cancel_in_the_popup_stores_nothing()
    {
        show(SCENE);
        open_channel_tab();
        auto *prefs = qobject_cast<BrimlaUserPrefs *>(settings->userPrefs());
        // The rules are kept as JSON bytes, because a kept pointer would show later changes as
        // well and the comparison at the end would always succeed.
        const QByteArray rules_before = prefs->get_alertrules("RPM")->to_json();
        click(window(), find_in_row(window(), "channel_customize", "channel", "RPM"));
        settle();
        QTRY_VERIFY(popup_open());
        QTest::qWait(350); // the opening transition
        ChannelOverrideLogic *tab = overrides_tab();
        click(window(), tab->findChild<QQuickItem *>("max_field")->findChild<QQuickItem *>("minus"));
        settle();
        // One click on "minus" takes the step of 100 off 10000. This makes sure there is a real
        // change for CANCEL to throw away.
        QCOMPARE(tab->max_value(), 9900.0);
        click(window(), find_button(window(), "CANCEL"));
        settle();
        QTRY_VERIFY(!popup_open());
        // Opening the popup leaves an entry for RPM behind, and cancelling does not remove it. The
        // entry is empty, so the 9900 was not stored; a test for the key alone would wrongly count
        // the channel as overridden.
        const auto overrides = editor()->gauge_config().map("Channel")->map("overrides");
        QVERIFY(overrides);
        QCOMPARE(overrides->keys(), QStringList{"RPM"});
        QVERIFY(overrides->map("RPM")->isEmpty());
        QCOMPARE(prefs->get_alertrules("RPM")->to_json(), rules_before);
    }

    // The popup is shared and reused, so a rule screen left open would greet the next channel.
    // After dismissal the list, its title and the current rule must be back at their starting
    // state.
    void the_alerts_tab_is_back_on_its_rule_list_after_dismissal()
    {
        show(SCENE);
        open_channel_tab();
        click(window(), find_in_row(window(), "channel_customize", "channel", "RPM"));
        settle();
        QTRY_VERIFY(popup_open());
        QTest::qWait(350); // the opening transition
        // The view is taken from the cached popup and changed through its properties, which puts
        // it on another screen without clicking through the alert editor.
        QQuickItem *rules_view = cached_alerts_editor_popup()->alerts_tab->property("rules_view").value<QQuickItem *>();
        QVERIFY(rules_view);
        // As if the user had opened a rule's screen.
        rules_view->setProperty("current_screen", QStringLiteral("group_list"));
        rules_view->setProperty("title", QStringLiteral("RPM: rule 1"));
        click(window(), find_button(window(), "CANCEL"));
        settle();
        QTRY_VERIFY(!popup_open());
        settle(0.6); // the reset after dismissal
        QCOMPARE(rules_view->property("current_screen").toString(), QStringLiteral("rule_list"));
        QCOMPARE(rules_view->property("title").toString(), QStringLiteral("Alerts"));
        QVERIFY(rules_view->property("current_alertrule").value<QObject *>() == nullptr);
    }

    // The two tabs of the popup are stored at different times. Restoring defaults acts on the
    // overrides at once and keeps the popup open, while the alert rules reach the preferences only
    // with SAVE.
    void restore_defaults_stores_only_the_overrides_and_save_the_rules()
    {
        show(SCENE);
        open_channel_tab();
        auto *prefs = qobject_cast<BrimlaUserPrefs *>(settings->userPrefs());
        const auto stored = std::make_shared<AlertRuleCollection>("RPM");
        // Stored before the popup opens, so it is this collection that gets copied. The later
        // pointer comparisons then tell the copy from the original.
        prefs->set_alertrules("RPM", stored);
        auto *picker = qobject_cast<BaseChannelGaugeCustomizationView *>(editor()->tab("Channel")->content());
        QVERIFY(picker);
        click(window(), find_in_row(window(), "channel_customize", "channel", "RPM"));
        settle();
        QTRY_VERIFY(popup_open());
        QTest::qWait(350); // the opening transition
        // The alerts tab edits a copy, never the stored collection.
        const auto popup = cached_alerts_editor_popup();
        QObject *shown_rules = popup->alerts_tab->property("alertrule_collection").value<QObject *>();
        QVERIFY(shown_rules);
        QCOMPARE(shown_rules, picker->customized_alert_rules().get());
        QVERIFY(shown_rules != stored.get());

        ChannelOverrideLogic *tab = overrides_tab();
        click(window(), tab->findChild<QQuickItem *>("max_field")->findChild<QQuickItem *>("minus"));
        settle();
        QCOMPARE(tab->max_value(), 9900.0);
        // Plants an entry directly in the editor's map. Without a saved override, the check that
        // the defaults button removes RPM from the map could pass with nothing having been
        // removed.
        editor()->gauge_config().map("Channel")->child("overrides").set_value("RPM", QVariantMap{{"max_value", 5}});
        click(window(), tab->findChild<QQuickItem *>("defaults_button"));
        settle();
        QVERIFY(popup_open());
        QVERIFY(!editor()->gauge_config().map("Channel")->map("overrides")->contains("RPM"));
        // The tab goes back to the page's 10000, neither the 9900 from the click nor the planted
        // 5, and its own map is filled again with the full five keys.
        QCOMPARE(tab->max_value(), 10000.0);
        QCOMPARE(tab->config().keys().size(), 5);
        // The rules were not stored.
        QCOMPARE(prefs->get_alertrules("RPM"), stored);

        click(window(), find_button(window(), "SAVE"));
        settle();
        QTRY_VERIFY(!popup_open());
        // SAVE writes the restored values back as an override, so the RPM entry returns with
        // 10000. The preferences now hold the very collection that the tab was editing, which is
        // why pointers are compared.
        QCOMPARE(editor()->gauge_config().map("Channel")->map("overrides")->map("RPM")->value("max_value").toDouble(),
                 10000.0);
        QCOMPARE(prefs->get_alertrules("RPM").get(), picker->customized_alert_rules().get());
    }

    // The popup exists as soon as the host is shown, so its layout can be checked before it opens.
    // It still requests 650 by 800 in a window 400 wide; the fit happens on opening, where 400 - 2
    // * 10 gives 380.
    void a_narrow_window_stacks_the_rows_and_makes_the_popup_tall()
    {
        show(SCENE, QSize(400, 900));
        QObject *dialog = popup_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("requested_width").toDouble(), 650.0);
        QCOMPARE(dialog->property("requested_height").toDouble(), 800.0);
        QCOMPARE(overrides_tab()->orientation(), QString("vertical"));
        // Fitted into the window less 10 on each side.
        QMetaObject::invokeMethod(dialog, "open");
        settle(0.3);
        QTRY_COMPARE(dialog->property("width").toDouble(), 380.0);
        QQuickItem *row = overrides_tab()->findChild<QQuickItem *>("min_row");
        QQuickItem *field = overrides_tab()->findChild<QQuickItem *>("min_field");
        // Mapped into its row, the field starts at least 50 down, so it stands below the label and
        // not beside it.
        QVERIFY(field->mapToItem(row, QPointF()).y() >= 50);
    }

    // The counterpart of the narrow case: at 1200 wide the labels and fields share a row, so 500
    // of height is requested instead of 800.
    void a_wide_window_makes_the_popup_short()
    {
        show(SCENE, QSize(1200, 900));
        QObject *dialog = popup_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("requested_height").toDouble(), 500.0);
        QCOMPARE(overrides_tab()->orientation(), QString("horizontal"));
    }

    // The first host has already put the popup in the cache. A second one made on the same engine
    // and window must find it there: the dialog pointer is unchanged and the category still counts
    // one entry.
    void two_hosts_share_one_popup()
    {
        show(SCENE);
        QObject *first = popup_dialog();
        QVERIFY(first);
        ChannelAnalysisWidget *second = ChannelAnalysisWidget::create(h->engine(), window()->contentItem());
        QVERIFY(second);
        QCOMPARE(popup_dialog(), first);
        QCOMPARE(ObjectCache::instance().count(POPUP_CACHE_CATEGORY), 1);
    }
};

// The moc file included below covers both Q_OBJECT classes declared in this source, FreeScatter
// and the test class.
QTEST_MAIN(TestGaugeEditorUi)
#include "tst_gauge_editor_ui.moc"
