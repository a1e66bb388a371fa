// The gauge host's bookkeeping, driven the way a dashboard page drives it, without a window:
// laps, channel selection, deferred data requests and their answers, stale answers, the gauge
// rebuild and its failures, live growth without a gauge, the lock and the gear menu, and the
// customize dialog's SAVE and CANCEL on the edited copy.
#include "core/timing/clock.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/host/controls_placement.h"
#include "gauge/host/static_channel_analysis_widget.h"
#include "gauge/testing/gauge_testing.h"
#include "recording_gauge.h"
#include "uix/popup/toasts.h"
#include "uix/qml_engine.h"
#include "uix/testing/warning_catcher.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::WarningCatcher;

namespace {

// The movable container of a free-form page, as far as the host can tell.
class FreeScatter : public QQuickItem
{
    Q_OBJECT

public:
    using QQuickItem::QQuickItem;
};

// One filed emission of request_data. The answer callback is kept next to what was asked, so a
// test can call it late: after the gauge was replaced, the lap removed or the host destroyed.
struct Request
{
    QStringList channels;
    SourceRef source;
    DataAnswer answer;
};

ConfigMap config_of(const QVariantMap &plain) { return ConfigMap::from_variant_map(plain); }

// Puts the type where the host looks for it, {"Gauge Type": {"gauge": type}}, beside the extra
// sections. A "Gauge Type" already in more is replaced, because insert overwrites.
ConfigMap typed(const QString &type, const QVariantMap &more = {})
{
    QVariantMap plain = more;
    plain.insert(QStringLiteral("Gauge Type"), QVariantMap{{QStringLiteral("gauge"), type}});
    return config_of(plain);
}

} // namespace

// QtTest runs all test functions on one object, so init and cleanup give each run, and each data
// row, a fresh clock, engine and host. Delayed requests fall due when a test advances the manual
// clock, so no test waits in real time.
class TestChannelAnalysisWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<ChannelAnalysisWidget> host;
    QList<Request> requests;
    // The channel list of each gauge_updated, oldest first. Tests hand updates.last() back to
    // select_channels, as a page does after a build.
    QList<QStringList> updates;
    int removes = 0;
    QStringList z_moves;
    QStringList toasts;

    // The two laps share their second number and differ in the first, so a mix-up of laps shows in
    // the source of a request or call.
    const SourceRef lap1{1, 77};
    const SourceRef lap2{2, 77};

    // The page's side: it files each request and, after a gauge was built, selects its
    // channels and adds its laps.
    void make_host(ChannelAnalysisWidget *made = nullptr)
    {
        // Takes ownership of made, or builds the plain host when it is null. The previous host is
        // deleted here, so a test may call this again for a fresh or different one; the recorded
        // lists are not cleared by it.
        host.reset(made ? made : new ChannelAnalysisWidget());
        host->set_engine(engine.get());
        // The answer is copied into the list, so it can outlive the host that sent it.
        connect(host.get(), &ChannelAnalysisWidget::request_data, this,
                [this](ChannelAnalysisWidget *, const QStringList &channels, const SourceRef &source,
                       const DataAnswer &answer) { requests << Request{channels, source, answer}; });
        connect(host.get(), &ChannelAnalysisWidget::gauge_updated, this,
                [this](ChannelAnalysisWidget *, const QStringList &channels) { updates << channels; });
        connect(host.get(), &ChannelAnalysisWidget::remove, this, [this](ChannelAnalysisWidget *) { ++removes; });
        connect(host.get(), &ChannelAnalysisWidget::update_z_index, this,
                [this](ChannelAnalysisWidget *, const QString &mode) { z_moves << mode; });
    }

    // Null without a gauge, and also when the gauge is of another class than RecordingGauge, so
    // tests that use it stick to the kinds registered in initTestCase.
    RecordingGauge *recording() const { return qobject_cast<RecordingGauge *>(host->gauge()); }

    // A Line Chart of the channels (the recording gauge stands in for the chart).
    RecordingGauge *line_chart(const QStringList &channels)
    {
        // Relies on gauge_updated being emitted before update_gauge returns: updates.last() is
        // then the new gauge's own list, for example Speed, ElapsedTime, Distance for {"Speed"}.
        // Without the selection that follows, no lap data would be requested. Null means the host
        // refused the configuration.
        QVariantMap section{{QStringLiteral("channel"), channels}};
        if (!host->update_gauge(typed(QStringLiteral("Line Chart"), {{QStringLiteral("Channel"), section}})))
            return nullptr;
        host->select_channels(updates.last());
        return recording();
    }

private slots:
    void initTestCase()
    {
        import_gauge_plugins();
        // QML type registration holds for the whole process, so doing it once serves all the
        // engines that init creates later.
        qmlRegisterType<RecordingGauge>("Brimla.GaugeKinds", 1, 0, "LineChartGauge");
        qmlRegisterType<RecordingGauge>("Brimla.GaugeKinds", 1, 0, "RawChannelsGauge");
        // Toasts is one shared instance and this object lives through all tests. Connecting in
        // init instead would add another connection per test and file the same toast several
        // times.
        connect(&Toasts::instance(), &Toasts::toast_requested, this,
                [this](const QString &text, double) { toasts << text; });
    }

    void init()
    {
        // Installed as the default clock before the host exists, so that the delays the host
        // schedules run on it.
        clock = std::make_unique<ManualClock>();
        Clock::set_default_clock(clock.get());
        engine = std::make_unique<QQmlEngine>();
        setup_qml_engine(engine.get());
        // The lists belong to the shared test object, so leftovers of the previous test would
        // falsify the counts checked by index and size below.
        requests.clear();
        updates.clear();
        removes = 0;
        z_moves.clear();
        toasts.clear();
        make_host();
    }

    void cleanup()
    {
        // Teardown order matters: the host goes first, then the deletes it posted are sent while
        // the engine still exists, then the engine. The default clock is reset before the clock
        // object is freed, so the global pointer does not dangle.
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.reset();
        Clock::set_default_clock(nullptr);
        clock.reset();
    }

    // The laps are added as two separate but equal SourceRef objects, so the duplicate is
    // recognised by value. The second add changes neither the selection nor the number of
    // requests.
    void a_lap_added_twice_is_selected_and_requested_once()
    {
        QVERIFY(line_chart({"Speed"}));
        host->add_lap(SourceRef(1, 77));
        host->add_lap(SourceRef(1, 77));
        QCOMPARE(host->selected_laps(), QList<SourceRef>{lap1});
        QVERIFY(host->laps_selected());
        // The request is due half a second after the lap was added: nothing at 0.49, one at 0.49 +
        // 0.02 = 0.51.
        clock->advance(0.49);
        QCOMPARE(requests.size(), 0);
        clock->advance(0.02);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].source, lap1);
        // The configured channel comes first, followed by the two presets a Line Chart adds.
        QCOMPARE(requests[0].channels, (QStringList{"Speed", "ElapsedTime", "Distance"}));
    }

    // Without selected channels there is nothing to ask for, so even twice the usual delay sends
    // no request.
    void a_lap_is_not_requested_before_channels_are_selected()
    {
        host->add_lap(lap1);
        clock->advance(1);
        QCOMPARE(requests.size(), 0);
        QVERIFY(!host->channels_selected());
    }

    // From {A, B} to {B, C}: A is removed from the gauge once per lap, B is not removed, yet the
    // next requests ask for both B and C rather than for the new C alone.
    void a_new_selection_removes_old_channels_and_requests_all_again()
    {
        QVERIFY(host->update_gauge(typed(QStringLiteral("Line Chart"))));
        host->add_lap(lap1);
        host->add_lap(lap2);
        // Selecting channels after the laps were added still leads to one request per lap, which
        // gives the two counted below.
        host->select_channels({"A", "B"});
        clock->advance(0.5);
        QCOMPARE(requests.size(), 2);
        requests.clear();
        // Cleared so that the calls below come from the second selection.
        recording()->calls.clear();

        host->select_channels({"B", "C"});
        const auto removed = recording()->calls_of("remove_channel");
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed[0].channels, QStringList{"A"});
        QCOMPARE(removed[0].source, lap1);
        QCOMPARE(removed[1].channels, QStringList{"A"});
        QCOMPARE(removed[1].source, lap2);
        QCOMPARE(host->selected_channels(), (QStringList{"B", "C"}));
        clock->advance(0.5);
        QCOMPARE(requests.size(), 2);
        for (const Request &request : requests)
            QCOMPARE(request.channels, (QStringList{"B", "C"}));
    }

    // The gauge starts at 0 to 100, as the row "inside" shows. An answer moves a bound outwards
    // when the column goes beyond it: -5 to 50 gives -5 to 100, and 10 to 9000 gives 0 to 9000. A
    // narrower column, 10 to 20, does not shrink the range.
    void an_answer_feeds_the_gauge_and_widens_its_range_data()
    {
        QTest::addColumn<double>("column_min");
        QTest::addColumn<double>("column_max");
        QTest::addColumn<double>("minval");
        QTest::addColumn<double>("maxval");
        QTest::newRow("below and inside") << -5.0 << 50.0 << -5.0 << 100.0;
        QTest::newRow("inside and above") << 10.0 << 9000.0 << 0.0 << 9000.0;
        QTest::newRow("inside") << 10.0 << 20.0 << 0.0 << 100.0;
    }

    void an_answer_feeds_the_gauge_and_widens_its_range()
    {
        QFETCH(double, column_min);
        QFETCH(double, column_max);
        QFETCH(double, minval);
        QFETCH(double, maxval);
        RecordingGauge *gauge = line_chart({"Speed"});
        QVERIFY(gauge);
        host->add_lap(lap1);
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        // The column's minimum and maximum are passed explicitly and differ from those of its
        // samples 1, 2, 3; the expected range follows the passed values.
        const ChannelDataPtr speed = make_column("Speed", lap1, {1, 2, 3}, column_min, column_max);
        requests[0].answer(make_results({speed}));
        const auto added = gauge->calls_of("add_results");
        QCOMPARE(added.size(), 1);
        // The gauge is told all requested channels, although the answer holds Speed alone.
        QCOMPARE(added[0].channels, (QStringList{"Speed", "ElapsedTime", "Distance"}));
        QVERIFY(host->channel_data().value(ChannelKey("Speed", lap1)) == speed);
        // A requested channel missing from the answer still gets an entry, with a null column.
        // Code that reads channel_data must therefore check the value and not just the key.
        QVERIFY(host->channel_data().contains(ChannelKey("Distance", lap1)));
        QVERIFY(!host->channel_data().value(ChannelKey("Distance", lap1)));
        QCOMPARE(gauge->minval(), minval);
        QCOMPARE(gauge->maxval(), maxval);
    }

    // The wildcard "*" is what is selected and requested, but the data is held under the names
    // found in the answer. Removing the lap later depends on this: the gauge must be told to drop
    // RPM and Gear, since it never got a channel named "*".
    void every_channel_host_holds_the_real_names()
    {
        QVERIFY(host->update_gauge(typed(QStringLiteral("Raw Channels"))));
        QCOMPARE(updates.last(), QStringList{"*"});
        host->select_channels(updates.last());
        host->add_lap(lap1);
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].channels, QStringList{"*"});
        requests[0].answer(make_results({make_column("RPM", lap1, {1}), make_column("Gear", lap1, {2})}));
        QCOMPARE(recording()->calls_of("add_results")[0].channels, (QStringList{"RPM", "Gear"}));
        // The keys come in the order of the answer, RPM before Gear, not sorted.
        QCOMPARE(host->channel_data().keys(), (QList<ChannelKey>{{"RPM", lap1}, {"Gear", lap1}}));

        recording()->calls.clear();
        host->remove_lap(lap1);
        const auto removed = recording()->calls_of("remove_channel");
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed[0].channels, QStringList{"RPM"});
        QCOMPARE(removed[1].channels, QStringList{"Gear"});
        QVERIFY(host->channel_data().isEmpty());
        QVERIFY(!host->laps_selected());
    }

    // Here the channel is stored as a single text instead of a list, and update_gauge is called
    // directly so that the one gauge_updated can be counted. The names are sorted first, so their
    // order is left open.
    void a_line_chart_asks_for_its_channel_and_presets_once()
    {
        QVERIFY(host->update_gauge(typed(QStringLiteral("Line Chart"),
                                         {{QStringLiteral("Channel"), QVariantMap{{QStringLiteral("channel"), "Speed"}}}})));
        QCOMPARE(updates.size(), 1);
        QStringList channels = updates[0];
        channels.sort();
        QCOMPARE(channels, (QStringList{"Distance", "ElapsedTime", "Speed"}));
    }

    void an_answer_after_the_gauge_was_replaced_is_dropped()
    {
        RecordingGauge *first = line_chart({"Speed"});
        QVERIFY(first);
        host->add_lap(lap1);
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        // A copy of the first gauge's callback, to be called once the second gauge is in place. It
        // must reach neither the new gauge nor the host's channel_data.
        const DataAnswer stale = requests[0].answer;

        RecordingGauge *second = line_chart({"Speed"});
        QVERIFY(second && second != first);
        stale(make_results({make_column("Speed", lap1, {1, 2})}));
        QVERIFY(second->calls_of("add_results").isEmpty());
        QVERIFY(second->channel_values().isEmpty());
        QVERIFY(host->channel_data().isEmpty());

        // The new gauge's own request is answered.
        clock->advance(0.5);
        // The lap stayed selected across the rebuild, so the new gauge gets its request without
        // another add_lap.
        QCOMPARE(requests.size(), 2);
        requests[1].answer(make_results({make_column("Speed", lap1, {1, 2})}));
        QCOMPARE(second->calls_of("add_results").size(), 1);
    }

    void an_answer_after_the_gauge_was_removed_or_the_lap_left_is_dropped()
    {
        QVERIFY(line_chart({"Speed"}));
        host->add_lap(lap1);
        host->add_lap(lap2);
        clock->advance(0.5);
        QCOMPARE(requests.size(), 2);
        // Requests were sent in the order the laps were added, so requests[1] is the one for lap2
        // and requests[0] is still open for the second case below.
        host->remove_lap(lap2);
        requests[1].answer(make_results({make_column("Speed", lap2, {1})}));
        QVERIFY(recording()->calls_of("add_results").isEmpty());

        host->remove_gauge();
        QVERIFY(!host->has_current_gauge());
        requests[0].answer(make_results({make_column("Speed", lap1, {1})}));
        QVERIFY(host->channel_data().isEmpty());
    }

    // The lap's request is already scheduled when the gauge goes, so the state has to be looked at
    // again when the delay ends and not just when the lap is added.
    void a_request_due_after_the_gauge_was_removed_is_not_sent()
    {
        QVERIFY(line_chart({"Speed"}));
        host->add_lap(lap1);
        host->remove_gauge();
        clock->advance(1);
        QCOMPARE(requests.size(), 0);
    }

    void an_answer_after_the_host_is_gone_does_nothing()
    {
        QVERIFY(line_chart({"Speed"}));
        host->add_lap(lap1);
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        // The callback now outlives its host. There is nothing left to compare, so the test passes
        // by getting through the call.
        host.reset();
        requests[0].answer(make_results({make_column("Speed", lap1, {1})}));
    }

    // Live data can arrive before a gauge was built, so these calls must pass without one. The
    // lock is different: the host remembers it by itself.
    void live_calls_without_a_gauge_are_ignored()
    {
        host->add_lap(lap1);
        host->update_data(lap1, 1, 0);
        host->clear_data(lap1);
        host->update_data_index(lap1, 3);
        host->set_locked(true);
        QVERIFY(host->locked());
        QVERIFY(!host->has_current_gauge());
    }

    // Five calls go in and three are recorded. The empty index is not passed on, and 5000 is above
    // the recording gauge's limit of 1000, so it throws GaugeIndexError before filing the call and
    // the host has to catch that.
    void live_calls_reach_the_gauge()
    {
        RecordingGauge *gauge = line_chart({"Speed"});
        host->update_data(lap1, 2, 1);
        host->clear_data(lap1);
        host->update_data_index(lap1, 5);
        host->update_data_index(lap1, std::nullopt);
        host->update_data_index(lap1, 5000); // outside the lap: swallowed
        QCOMPARE(gauge->calls.size(), 3);
        QCOMPARE(gauge->calls[0].what, QString("update_data"));
        QCOMPARE(gauge->calls[0].a, 2);
        QCOMPARE(gauge->calls[0].b, 1);
        QCOMPARE(gauge->calls[1].what, QString("clear_data"));
        QCOMPARE(gauge->calls[2].what, QString("update_data_index"));
        QCOMPARE(gauge->calls[2].a, 5);
    }

    void a_gauge_that_asks_to_reload_gets_every_channel_again()
    {
        RecordingGauge *gauge = line_chart({"Speed"});
        host->add_lap(lap1);
        clock->advance(0.5);
        requests[0].answer(make_results({make_column("Speed", lap1, {1}), make_column("Distance", lap1, {2})}));
        gauge->calls.clear();
        requests.clear();
        // All three requested channels are removed, including ElapsedTime, which the answer did
        // not contain. The lap stays selected, so a full request follows after the usual half
        // second.
        emit gauge->reload_data();
        const auto removed = gauge->calls_of("remove_channel");
        QCOMPARE(removed.size(), 3); // Speed, ElapsedTime, Distance
        QVERIFY(host->channel_data().isEmpty() || !host->channel_data().contains(ChannelKey("Speed", lap1)));
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].channels, (QStringList{"Speed", "ElapsedTime", "Distance"}));
    }

    // All four rows must end alike: a missing section, an empty one, a number in place of the name
    // and a name no gauge is known by.
    void a_configuration_without_a_usable_type_keeps_the_gauge_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::newRow("no type section") << QVariantMap{};
        QTest::newRow("empty type section") << QVariantMap{{"Gauge Type", QVariantMap{}}};
        QTest::newRow("type not a text") << QVariantMap{{"Gauge Type", QVariantMap{{"gauge", 3}}}};
        QTest::newRow("unknown type") << QVariantMap{{"Gauge Type", QVariantMap{{"gauge", "Sundial"}}}};
    }

    void a_configuration_without_a_usable_type_keeps_the_gauge()
    {
        QFETCH(QVariantMap, config);
        RecordingGauge *gauge = line_chart({"Speed"});
        // This handle shares the host's map. The is_same check below asks whether it is still that
        // very map, not whether the contents are equal.
        const ConfigMap live = host->gauge_config();
        const int before = updates.size();
        QVERIFY(!host->update_gauge(config_of(config)));
        QCOMPARE(toasts, QStringList{"Please select a gauge type"});
        QCOMPARE(host->gauge(), gauge);
        QVERIFY(!gauge->destroyed);
        QVERIFY(host->gauge_config().is_same(live));
        // No further gauge_updated, so the page is not made to select channels again for a gauge
        // that did not change.
        QCOMPARE(updates.size(), before);
    }

    // Unlike a host that has a gauge, an empty one takes over the refused map itself, so its
    // unknown type and its other entries, such as the splitter height, are not lost.
    void a_host_without_a_gauge_keeps_the_map_it_could_not_build()
    {
        const ConfigMap stored = config_of({{"Gauge Type", QVariantMap{{"gauge", "Sundial"}}}, {"Splitter height", 200}});
        QVERIFY(!host->update_gauge(stored));
        QVERIFY(host->gauge_config().is_same(stored));
    }

    // Host and gauge hold the same map, not copies, so a change made through one is seen by the
    // other.
    void a_rebuild_shares_the_map_and_destroys_the_old_gauge()
    {
        RecordingGauge *first = line_chart({"Speed"});
        QPointer<RecordingGauge> watch(first);
        const ConfigMap config = typed(QStringLiteral("Line Chart"));
        QVERIFY(host->update_gauge(config));
        QVERIFY(first->destroyed);
        QVERIFY(host->gauge_config().is_same(config));
        QVERIFY(host->gauge()->gauge_config().is_same(config));
        QVERIFY(host->gauge()->parentItem() == host->gauge_area());
        // The old gauge is deleted by a posted event. The test does not return to an event loop,
        // so the event is sent by hand before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watch);
    }

    // The type is rewritten inside the caller's own map, from "Tiny Digital" to "Digital", and the
    // gauge then shares that migrated map.
    void a_retired_type_is_migrated_in_the_map()
    {
        const ConfigMap config = typed(QStringLiteral("Tiny Digital"));
        WarningCatcher catcher;
        QVERIFY(host->update_gauge(config));
        QCOMPARE(config.map("Gauge Type")->value("gauge").toString(), QString("Digital"));
        QVERIFY(host->gauge()->gauge_config().is_same(config));
    }

    void the_lock_reaches_the_gauge_and_stops_the_menu()
    {
        RecordingGauge *gauge = line_chart({"Speed"});
        host->set_locked(true);
        QVERIFY(gauge->locked());
        // Both choices are ignored while locked: nothing is counted or filed, and they are not
        // caught up on after unlocking, as the single entries below show.
        host->menu_item_chosen(ChannelAnalysisWidget::DELETE);
        host->menu_item_chosen(ChannelAnalysisWidget::RAISE);
        QCOMPARE(removes, 0);
        QVERIFY(z_moves.isEmpty());
        host->set_locked(false);
        QVERIFY(!gauge->locked());
        host->menu_item_chosen(ChannelAnalysisWidget::DELETE);
        host->menu_item_chosen(ChannelAnalysisWidget::LOWER_TO_BOTTOM);
        QCOMPARE(removes, 1);
        QCOMPARE(z_moves, QStringList{"LOWER TO BOTTOM"});
        // A gauge built while locked is locked too.
        host->set_locked(true);
        QVERIFY(line_chart({"Speed"})->locked());
    }

    void the_menu_items_follow_the_page_layout()
    {
        QCOMPARE(host->customize_menu_items(), (QStringList{"EDIT", "DELETE"}));

        FreeScatter scatter;
        // The item list is fixed at the first call, so the host asked above would keep its two
        // items. A new one is needed, and its parent must be set before it is asked.
        make_host();
        host->setParentItem(&scatter);
        QCOMPARE(host->customize_menu_items(),
                 (QStringList{"EDIT", "DELETE", "RAISE", "LOWER", "RAISE TO TOP", "LOWER TO BOTTOM"}));
        host->setParentItem(nullptr);
        // Fixed at the first opening.
        QCOMPARE(host->customize_menu_items().size(), 6);

        // A container written in QML, named by its file.
        QQmlComponent component(engine.get());
        // The component is built from the text given here; the URL supplies just the file name, by
        // which the host recognises the container.
        component.setData("import QtQuick\nItem {}\n", QUrl("qrc:/pages/FreeScatter.qml"));
        std::unique_ptr<QObject> qml_scatter(component.create());
        QVERIFY(qml_scatter);
        make_host();
        host->setParentItem(qobject_cast<QQuickItem *>(qml_scatter.get()));
        QCOMPARE(host->customize_menu_items().size(), 6);
        // The host lives until cleanup but the container ends with this function, so the two are
        // parted first.
        host->setParentItem(nullptr);
    }

    void cancel_leaves_gauge_and_map_untouched()
    {
        RecordingGauge *gauge = line_chart({"Speed"});
        const ConfigMap live = host->gauge_config();
        // A real copy is needed to compare with: live shares the host's map and would change along
        // with it, hiding a leaked edit.
        const ConfigMap before = live.deep_copy();
        QSignalSpy asked(host.get(), &ChannelAnalysisWidget::request_available_channels);
        host->begin_customize();
        QCOMPARE(asked.size(), 1);
        ConfigMap edited = *host->edited_config();
        QVERIFY(!edited.is_same(live));
        edited.child("Channel").set_value("channel", QStringList{"RPM"});
        gauge_config_map::set_gauge_type(edited, "Raw Channels");
        host->cancel_customize_dialog();
        QVERIFY(!host->edited_config());
        QCOMPARE(host->gauge(), gauge);
        QVERIFY(host->gauge_config().is_same(live));
        QCOMPARE(live, before);
        QCOMPARE(removes, 0);
    }

    // The counterpart of the test above: with no gauge to return to, cancelling asks the page to
    // remove the whole slot.
    void cancel_on_an_empty_host_removes_the_slot()
    {
        host->begin_customize();
        host->cancel_customize_dialog();
        QCOMPARE(removes, 1);
    }

    void save_makes_the_copy_the_live_map()
    {
        line_chart({"Speed"});
        host->add_lap(lap1);
        host->begin_customize();
        // The handle shares the dialog's copy, so edits made through it are what SAVE takes over.
        // Afterwards host and gauge hold this very map.
        ConfigMap edited = *host->edited_config();
        edited.child("Channel").set_value("channel", QStringList{"RPM"});
        QVERIFY(host->save_customize_dialog());
        QVERIFY(host->gauge_config().is_same(edited));
        QVERIFY(host->gauge()->gauge_config().is_same(edited));
        QCOMPARE(updates.last(), (QStringList{"RPM", "ElapsedTime", "Distance"}));
        QVERIFY(!host->edited_config());
    }

    // A refused SAVE must not discard the edited copy, so the user can pick a type and try again.
    void save_without_a_type_keeps_the_dialog_open()
    {
        host->begin_customize();
        QVERIFY(!host->save_customize_dialog());
        QVERIFY(host->edited_config());
        QCOMPARE(toasts, QStringList{"Please select a gauge type"});
    }

    void the_available_channels_are_asked_for_the_selected_laps()
    {
        host->add_lap(lap2);
        host->add_lap(lap1);
        QList<SourceRef> asked;
        connect(host.get(), &ChannelAnalysisWidget::request_available_channels, this,
                [&asked](ChannelAnalysisWidget *, const QList<SourceRef> &sources, const ChannelsAnswer &) {
                    asked = sources;
                });
        host->show_customize_dialog();
        // The laps come in the order they were selected, lap2 before lap1, not sorted.
        QCOMPARE(asked, (QList<SourceRef>{lap2, lap1}));
    }

    // The look is dropped in one case: the type changed and the look still equals the old gauge's.
    // An edited look, an unchanged type or the absence of a former gauge keeps it.
    void visual_settings_follow_a_type_change_data()
    {
        QTest::addColumn<QVariantMap>("current");
        QTest::addColumn<QVariantMap>("edited");
        QTest::addColumn<bool>("kept");
        const QVariantMap look{{"background_color", QVariantList{0, 0, 0, 1}}};
        const QVariantMap other{{"background_color", QVariantList{1, 0, 0, 1}}};
        auto map = [](const QString &type, const QVariantMap &visual) {
            QVariantMap m{{"Gauge Type", QVariantMap{{"gauge", type}}}};
            if (!visual.isEmpty())
                m.insert("Settings", QVariantMap{{"visual_settings", visual}});
            return m;
        };
        QTest::newRow("type changed, look untouched") << map("Analog", look) << map("Digital", look) << false;
        QTest::newRow("type changed, look edited") << map("Analog", look) << map("Digital", other) << true;
        QTest::newRow("same type") << map("Analog", look) << map("Analog", look) << true;
        QTest::newRow("new gauge with a look") << QVariantMap{} << map("Digital", look) << true;
    }

    void visual_settings_follow_a_type_change()
    {
        QFETCH(QVariantMap, current);
        QFETCH(QVariantMap, edited);
        QFETCH(bool, kept);
        const ConfigMap copy = config_of(edited);
        // The copy is changed in place although its handle is const, because the handle refers to
        // a shared map.
        AnalysisWidget::post_process_visual_settings(config_of(current), copy);
        QCOMPARE(gauge_config_map::visual_settings(copy).has_value(), kept);
    }

    // The same rule through the dialog: Analog becomes Digital with its look untouched, so the
    // look goes while the Channel section stays.
    void saving_a_new_type_drops_the_untouched_look()
    {
        const QVariantMap look{{"background_color", QVariantList{0, 0, 0, 1}}};
        QVERIFY(host->update_gauge(typed("Analog", {{"Channel", QVariantMap{{"channel", "RPM"}}},
                                                    {"Settings", QVariantMap{{"visual_settings", look}}}})));
        host->begin_customize();
        ConfigMap edited = *host->edited_config();
        gauge_config_map::set_gauge_type(edited, "Digital");
        QVERIFY(host->save_customize_dialog());
        QVERIFY(!gauge_config_map::visual_settings(host->gauge_config()));
        QCOMPARE(host->gauge_config().map("Channel")->value("channel").toString(), QString("RPM"));
    }

    // The options panel (50 x 50 at the top centre of a 160 wide host) beside the dashboard's
    // buttons over the page.
    void the_options_panel_keeps_clear_of_controls_data()
    {
        // The panel's home covers x 55 to 105 and y 0 to 50, within bounds of 160 x 200. The
        // expected value is the shift from home, not a position.
        QTest::addColumn<QList<QRectF>>("obstacles");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("clear") << QList<QRectF>{{120, 0, 40, 40}} << QPointF();
        // The obstacle begins at x = 105, exactly where the panel ends; a shared edge does not
        // count as overlap.
        QTest::newRow("touching is clear") << QList<QRectF>{{105, 0, 40, 40}} << QPointF();
        // The obstacle begins at 95, so the panel moves left by 105 - 95 = 10. In the next row it
        // ends at 65, which needs 65 - 55 = 10 to the right.
        QTest::newRow("on its right part: to the left") << QList<QRectF>{{95, 0, 60, 60}} << QPointF(-10, 0);
        QTest::newRow("on its left part: to the right") << QList<QRectF>{{0, 0, 65, 60}} << QPointF(10, 0);
        QTest::newRow("no room beside: below") << QList<QRectF>{{0, 0, 160, 30}} << QPointF(0, 30);
        // Left of the first obstacle the panel would cover 50 to 100 and hit the second, which
        // ends at 60. Right of the second it would cover 60 to 110 and hit the first, which starts
        // at 100. So it goes below both, by 60.
        QTest::newRow("hemmed in between two: below them")
            << QList<QRectF>{{100, 0, 60, 60}, {20, 0, 40, 60}} << QPointF(0, 60);
        // The obstacle fills the whole bounds, so no shift helps and the panel stays where it is.
        QTest::newRow("nowhere: at home") << QList<QRectF>{{0, 0, 160, 200}} << QPointF();
    }
    void the_options_panel_keeps_clear_of_controls()
    {
        QFETCH(QList<QRectF>, obstacles);
        QFETCH(QPointF, offset);
        const QRectF home(55, 0, 50, 50);
        QCOMPARE(keep_clear_offset(home, QRectF(0, 0, 160, 200), obstacles), offset);
    }

    // The fixed slot departs from the plain host in three ways: a repeated lap is logged, a
    // request goes out even with no channel selected, and the lock is not handed to the gauge.
    void the_fixed_slot_logs_a_second_lap_and_requests_without_channels()
    {
        make_host(new StaticChannelAnalysisWidget());
        QVERIFY(host->update_gauge(typed(QStringLiteral("Line Chart"))));
        host->add_lap(lap1);
        // Created after the first add_lap, so what it catches comes from the repeated one.
        WarningCatcher catcher;
        host->add_lap(lap1);
        QVERIFY2(catcher.warnings().join("\n").contains("StaticChannelAnalysisWidget: lap 1_77 already added"),
                 qPrintable(catcher.warnings().join("\n")));
        clock->advance(0.5);
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0].channels.isEmpty());
        host->set_locked(true);
        QVERIFY(!host->gauge()->locked());
    }
};

// Creates the application object that QML items and posted events need. The moc include after it
// is required because this source file declares Q_OBJECT classes of its own.
QTEST_MAIN(TestChannelAnalysisWidget)
#include "tst_channel_analysis_widget.moc"
