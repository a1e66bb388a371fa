// The gauge editor's rules without a window: the tabs it makes for a map, the "Gauge Type"
// list, get_channel_meta_fn, the channel pickers' choice, the override editor's step and
// defaults, and the readers of the configuration map.
#include "core/timing/clock.h"
#include "gauge/editor/base_channel_gauge_customization_view.h"
#include "gauge/editor/channel_override_logic.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/editor/gauge_editor_logic.h"
#include "gauge/editor/gauge_selection_logic.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/qml_engine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace brimla;
namespace keys = brimla::gauge_config_map;


namespace {

// Wraps plain Qt maps so a test can write a nested configuration as a literal; inner QVariantMaps
// become the sections that config.map() later returns.
ConfigMap map_of(const QVariantMap &plain) { return ConfigMap::from_variant_map(plain); }

} // namespace

// Each test builds its own editor or picker against a clock that moves only when the test advances
// it. Work put off to the next frame therefore happens at a known point, and a test can check the
// state both before and after that frame.
class TestGaugeEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> clock;
    // Serves both the editors and the pickers made from QML text, so it has to outlive the objects
    // a test creates. The tests hold those in local unique_ptrs, which are gone before cleanup()
    // resets the engine.
    std::unique_ptr<QQmlEngine> engine;

    // Sets the engine and the fixed-slot flag before the configuration, since the flag decides
    // whether a "Gauge Type" tab is made. Copies of a ConfigMap share their contents, so sections
    // the editor adds appear in the caller's own config. Tabs for a stored type are still missing
    // on return: the caller must advance the clock first.
    std::unique_ptr<GaugeEditorLogic> make_editor(const ConfigMap &config, bool static_gauge = false)
    {
        auto editor = std::make_unique<GaugeEditorLogic>();
        editor->set_engine(engine.get());
        editor->set_static_gauge(static_gauge);
        editor->set_gauge_config(config);
        editor->set_available_channels({ChannelMeta("RPM", "rpm", 0, 10000, 0), ChannelMeta("Speed", "km/h", 0, 300, 1)});
        return editor;
    }

    // Gives null both when there is no "Gauge Type" tab and when its content is of another class,
    // so a caller can check one pointer for both cases.
    GaugeSelectionLogic *type_tab(GaugeEditorLogic *editor)
    {
        TabScreenContainer *tab = editor->tab("Gauge Type");
        return tab ? qobject_cast<GaugeSelectionLogic *>(tab->content()) : nullptr;
    }

    // A picker as the registry makes it, in a section, fed with the page's channels.
    std::unique_ptr<BaseChannelGaugeCustomizationView> make_picker(const QString &type, const ConfigMap &section,
                                                                   const QVariantMap &properties = {})
    {
        // The picker is created from a one-line QML document, so it passes through the registered
        // type as it does in the application. Initial properties are set before creation
        // completes, so options such as allow_deselect already hold when the component finishes.
        // An unknown type name gives an empty pointer, which the tests check with QVERIFY.
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import Brimla.Gauge\n%1 {}\n").arg(type).toUtf8(), QUrl("qrc:/picker.qml"));
        std::unique_ptr<BaseChannelGaugeCustomizationView> picker(
            qobject_cast<BaseChannelGaugeCustomizationView *>(component.createWithInitialProperties(properties)));
        if (!picker)
            return picker;
        // Connected before the section is set, so a request for channels made during set-up
        // already finds someone to answer it. The slot runs inside the emit and calls the answer
        // at once.
        connect(picker.get(), &BaseGaugeCustomizationView::request_available_channels, this,
                [](const ChannelsAnswer &answer) {
                    // The channels are deliberately not in text order: the rows must come out as
                    // Gear, RPM, Speed, which shows that the picker sorts them itself.
                    answer({ChannelMeta("Speed", "km/h", 0, 300, 1), ChannelMeta("RPM", "rpm", 0, 10000, 0),
                            ChannelMeta("Gear", "", 0, 6, 0)});
                });
        picker->set_gauge_config(section);
        // Moving by zero seconds still runs a frame, which lets deferred set-up finish before the
        // test looks at the rows.
        clock->advance(0);
        return picker;
    }

    // Names come back in row order, not in the order they were chosen, so expected lists must be
    // written in text order.
    QStringList selected_rows(BaseChannelGaugeCustomizationView *picker)
    {
        QStringList names;
        for (const QVariant &row : picker->rows())
            if (row.toMap().value("selected").toBool())
                names << row.toMap().value("channel").toString();
        return names;
    }

    // toggle_row() takes the row's own "index" value, so tests look it up by channel name rather
    // than rely on the sort order. A channel that is not listed gives -1.
    int row_of(BaseChannelGaugeCustomizationView *picker, const QString &channel)
    {
        for (const QVariant &row : picker->rows())
            if (row.toMap().value("channel").toString() == channel)
                return row.toMap().value("index").toInt();
        return -1;
    }

private slots:
    // Runs once, ahead of the first test, because make_picker() imports Brimla.Gauge and the QML
    // text would not load without the plugins.
    void initTestCase() { gauge_testing::import_gauge_plugins(); }

    // Qt Test calls this before each test and again for each data row, so no row sees tabs, clock
    // time or hidden types left by the one before.
    void init()
    {
        clock = std::make_unique<ManualClock>();
        // Installed before the engine and the editors are built, so objects that ask for the
        // default clock get the one the test moves by hand.
        Clock::set_default_clock(clock.get());
        engine = std::make_unique<QQmlEngine>();
        setup_qml_engine(engine.get());
        // The hidden list is static and outlives an editor. Without this reset the {"Video"} set
        // by hidden_types_are_not_listed would leave 15 rows for a later test that expects 16.
        GaugeSelectionLogic::set_default_hidden_gauges({});
    }

    void cleanup()
    {
        // Objects handed to deleteLater() are destroyed here while their engine and clock still
        // exist. The engine goes next, and the default clock is unset before the clock object
        // dies, so the static pointer is not left dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.reset();
        Clock::set_default_clock(nullptr);
        clock.reset();
    }

    // The editor adds an empty "Gauge Type" section to the caller's map even though nothing was
    // chosen. With no stored type the list has no selected row, index -1, and the tab reports
    // itself as not valid.
    void an_empty_map_gets_only_the_type_tab()
    {
        ConfigMap config;
        auto editor = make_editor(config);
        clock->advance(0);
        QCOMPARE(editor->tab_titles(), QStringList{"Gauge Type"});
        QVERIFY(config.map("Gauge Type"));
        QVERIFY(config.map("Gauge Type")->isEmpty());
        GaugeSelectionLogic *types = type_tab(editor.get());
        QVERIFY(types);
        QCOMPARE(types->rows().size(), 16);
        QCOMPARE(types->selected_index(), -1);
        QVERIFY(!types->is_configuration_valid());
    }

    // The type tab exists as soon as the configuration is set, while the tabs that depend on the
    // type wait for a frame. That is why the first title is checked before advance(0) and the full
    // list after it. The editor stays on the type tab.
    void a_stored_type_brings_its_tabs_on_the_next_frame()
    {
        ConfigMap config = map_of({{"Gauge Type", QVariantMap{{"gauge", "Digital"}}}});
        auto editor = make_editor(config);
        QCOMPARE(editor->tab_titles().first(), QString("Gauge Type"));
        clock->advance(0);
        QCOMPARE(editor->tab_titles(), (QStringList{"Gauge Type", "Channel", "Text Values", "Settings"}));
        QCOMPARE(editor->current_tab()->title(), QString("Gauge Type"));
        QCOMPARE(type_tab(editor.get())->rows().value(type_tab(editor.get())->selected_index()).toMap().value("name"),
                 QVariant("Digital"));
        // Tabs are built when first shown.
        QVERIFY(!editor->tab("Channel")->content());
        // Index 1 is "Channel" in the list checked above. Showing the tab is what builds its
        // content, which was null a moment before.
        editor->set_current_index(1);
        QVERIFY(editor->tab("Channel")->content());
        // is_same() asks for the same underlying map, not for equal values. A tab working on a
        // copy would write its edits where the editor never sees them.
        QVERIFY(editor->tab("Channel")->content()->property("gauge_config").value<ConfigMap>().is_same(
            *config.map("Channel")));
    }

    // Unlike the stored type, a type chosen by the user replaces the tabs inside the call: the
    // clock is not advanced between gauge_selected() and the checks. Analog's "Channel" tab is not
    // reused for Digital, although both kinds have a tab of that title.
    void choosing_a_type_replaces_the_tabs_and_moves_on()
    {
        ConfigMap config = map_of({{"Gauge Type", QVariantMap{{"gauge", "Analog"}}},
                                   {"Channel", QVariantMap{{"channel", "RPM"}}}});
        auto editor = make_editor(config);
        clock->advance(0);
        TabScreenContainer *old_channel_tab = editor->tab("Channel");
        GaugeSelectionLogic *types = type_tab(editor.get());
        int digital = -1;
        // gauge_selected() takes a row index, so the row is found by its display name. If
        // "Digital" were not listed, digital would stay -1 and the type check below would fail.
        for (const QVariant &row : types->rows())
            if (row.toMap().value("name") == QVariant("Digital"))
                digital = row.toMap().value("index").toInt();
        types->gauge_selected(digital);
        QCOMPARE(keys::gauge_type(config).value_or(""), QString("Digital"));
        QCOMPARE(editor->tab_titles(), (QStringList{"Gauge Type", "Channel", "Text Values", "Settings"}));
        QVERIFY(editor->tab("Channel") != old_channel_tab);
        QCOMPARE(editor->current_tab()->title(), QString("Channel"));
        // "Text Values" was not in the starting map. Choosing Digital, which has a tab of that
        // name, must add the section for it.
        QVERIFY(config.map("Text Values"));
        // Both kinds read "Channel": the choice stays.
        QCOMPARE(config.map("Channel")->value("channel").toString(), QString("RPM"));
    }

    // The stored key and the shown name can differ: "Bargraph" is listed as "Linear". Choosing
    // that row again must keep the key, and the same tab object must survive, so edits made in it
    // are not lost. The editor still moves on to index 1, as it does after a real change.
    void choosing_the_current_type_changes_nothing()
    {
        ConfigMap config = map_of({{"Gauge Type", QVariantMap{{"gauge", "Bargraph"}}}});
        auto editor = make_editor(config);
        clock->advance(0);
        TabScreenContainer *channel_tab = editor->tab("Channel");
        GaugeSelectionLogic *types = type_tab(editor.get());
        const int linear = types->selected_index();
        QCOMPARE(types->rows().value(linear).toMap().value("name"), QVariant("Linear"));
        types->gauge_selected(linear);
        QCOMPARE(keys::gauge_type(config).value_or(""), QString("Bargraph"));
        QCOMPARE(editor->tab("Channel"), channel_tab);
        QCOMPARE(editor->current_index(), 1);
    }

    // The hidden list is set before the editor is made, because the rows are checked without a
    // frame in between. One hidden type takes the 16 rows down to 15.
    void hidden_types_are_not_listed()
    {
        GaugeSelectionLogic::set_default_hidden_gauges({"Video"});
        ConfigMap config;
        auto editor = make_editor(config);
        GaugeSelectionLogic *types = type_tab(editor.get());
        QCOMPARE(types->rows().size(), 15);
        for (const QVariant &row : types->rows())
            QVERIFY(row.toMap().value("name") != QVariant("Video"));
    }

    // With the fixed-slot flag there is nothing to show until the frame that brings the type's
    // tabs, so the title list starts empty. "Channel" then becomes index 0, and as the tab being
    // shown it has its content built without a call to set_current_index().
    void a_fixed_slot_has_no_type_tab()
    {
        ConfigMap config = map_of({{"Gauge Type", QVariantMap{{"gauge", "Analog"}}}});
        auto editor = make_editor(config, true);
        QVERIFY(editor->tab_titles().isEmpty());
        clock->advance(0);
        QCOMPARE(editor->tab_titles(), (QStringList{"Channel", "Settings"}));
        QCOMPARE(editor->current_index(), 0);
        QVERIFY(editor->tab("Channel")->content());
    }

    // The rows use the page built in the test, where RPM appears twice. An override for RPM gives
    // 0 to 9000 with precision 0; without one the second record gives -5 to 12000 with precision
    // 1. Numbers in rows with found set to false are fillers that the test does not read.
    void channel_meta_follows_the_overrides_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        const QVariantMap rpm_override{{"min_value", 0}, {"max_value", 9000}, {"precision", 0}};
        QTest::newRow("override") << QVariantMap{{"Channel", QVariantMap{{"channel", "RPM"},
                                                                         {"overrides", QVariantMap{{"RPM", rpm_override}}}}}}
                                  << true << 0.0 << 9000.0 << 0;
        QTest::newRow("no override") << QVariantMap{{"Channel", QVariantMap{{"channel", "RPM"}}}} << true << -5.0
                                     << 12000.0 << 1;
        // A list is turned down even when it holds a single name: the reader answers for gauges
        // whose "channel" is one plain string.
        QTest::newRow("a list") << QVariantMap{{"Channel", QVariantMap{{"channel", QStringList{"RPM"}}}}} << false
                                << 0.0 << 0.0 << 0;
        QTest::newRow("unknown channel") << QVariantMap{{"Channel", QVariantMap{{"channel", "Boost"}}}} << false << 0.0
                                         << 0.0 << 0;
        QTest::newRow("none chosen") << QVariantMap{{"Channel", QVariantMap{}}} << false << 0.0 << 0.0 << 0;
    }

    void channel_meta_follows_the_overrides()
    {
        QFETCH(QVariantMap, config);
        QFETCH(bool, found);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        // The last record of a name counts.
        const QList<ChannelMeta> page{ChannelMeta("RPM", "rpm", 0, 10000, 2), ChannelMeta("RPM", "rpm", -5, 12000, 1)};
        // The reader takes the configuration and the page's channels and returns an optional, so a
        // missing channel is told apart from one whose range is 0 to 0.
        const auto meta = keys::channel_meta_with_overrides(map_of(config), page);
        QCOMPARE(meta.has_value(), found);
        if (found) {
            QCOMPARE(meta->name, QString("RPM"));
            QCOMPARE(meta->min, min);
            QCOMPARE(meta->max, max);
            QCOMPARE(meta->precision, precision);
        }
        // The override must be applied to a copy of the record: in the "override" row the result
        // says 9000 while the page's own record still says 12000.
        QCOMPARE(page.last().max, 12000.0);
        // With no channels on the page there is no record to start from, so even a complete
        // override yields nothing.
        QVERIFY(!keys::channel_meta_with_overrides(map_of(config), {}));
    }

    // With no channel chosen the tab has no meta. Writing "Speed" into the section is enough to
    // change the answer, with no signal from the test and no frame, so the tab must not keep an
    // answer from an earlier call. get_channel_meta() gives the same record as a map with named
    // fields.
    void the_editor_hands_its_tabs_the_channel_meta()
    {
        ConfigMap config = map_of({{"Gauge Type", QVariantMap{{"gauge", "Analog"}}}});
        auto editor = make_editor(config);
        clock->advance(0);
        editor->set_current_index(1);
        auto *tab = qobject_cast<BaseGaugeCustomizationView *>(editor->tab("Channel")->content());
        QVERIFY(tab);
        QVERIFY(!tab->channel_meta());
        config.map("Channel")->set_value("channel", "Speed");
        QCOMPARE(tab->channel_meta()->max, 300.0);
        QCOMPARE(tab->get_channel_meta().toMap().value("name"), QVariant("Speed"));
    }

    // 239.6 tells rounding from truncation, which would give 239. Infinity has to be refused
    // before any conversion to int, and -1 stands for "no usable height" because the test reads
    // the optional with value_or(-1).
    void splitter_height_is_read_by_every_reader_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("height");
        QTest::newRow("whole") << QVariant(qint64(240)) << 240;
        QTest::newRow("fraction") << QVariant(239.6) << 240;
        QTest::newRow("text") << QVariant("180") << 180;
        QTest::newRow("missing") << QVariant() << -1;
        QTest::newRow("a map") << QVariant(QVariantMap{{"h", 1}}) << -1;
        QTest::newRow("not finite") << QVariant(std::numeric_limits<double>::infinity()) << -1;
        QTest::newRow("words") << QVariant("tall") << -1;
    }

    void splitter_height_is_read_by_every_reader()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, height);
        ConfigMap config;
        // An invalid QVariant marks the "missing" row: the key is left out altogether instead of
        // being stored with an empty value.
        if (stored.isValid())
            config.set_value("Splitter height", stored);
        QCOMPARE(keys::splitter_height(config).value_or(-1), height);
    }

    // The picker rewrites the section as it loads: {"Speed", "RPM"} becomes the plain string
    // "Speed", and RPM is dropped from the map.
    void a_single_picker_reads_a_list_as_its_first_name()
    {
        ConfigMap section = map_of({{"channel", QStringList{"Speed", "RPM"}}});
        auto picker = make_picker("SingleChannelSelectionView", section);
        QVERIFY(picker);
        QCOMPARE(section.value("channel").toString(), QString("Speed"));
        // The text check alone would not do, because QVariant also converts a list of one string
        // to that string. The type id shows that the list itself is gone.
        QCOMPARE(section.value("channel").typeId(), QMetaType::QString);
        QCOMPARE(selected_rows(picker.get()), QStringList{"Speed"});
        // Rows in text order; the list scrolls to show the chosen one.
        QCOMPARE(picker->rows().value(0).toMap().value("channel"), QVariant("Gear"));
        // Speed is the last of three rows, index 2, so the position is 1 - 2/3, about 0.33. A
        // position of 1 means the top of the list.
        QCOMPARE(picker->scroll_position(), 1.0 - 2.0 / 3.0);
    }

    void a_single_picker_keeps_or_clears_its_choice_data()
    {
        QTest::addColumn<bool>("allow_deselect");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("X Axis") << false << false;
        QTest::newRow("Heat") << true << true;
    }

    // The first two toggles choose RPM and then Speed, each replacing the choice and reporting one
    // update. The third hits the row already chosen. With allow_deselect it stores a JSON null and
    // reports a third update; without it the choice stays and the count remains 2.
    void a_single_picker_keeps_or_clears_its_choice()
    {
        QFETCH(bool, allow_deselect);
        QFETCH(bool, cleared);
        ConfigMap section;
        auto picker = make_picker("SingleChannelSelectionView", section,
                                  {{"allow_deselect", allow_deselect}, {"override_color", false}});
        // The spy starts after make_picker(), so updates sent during set-up are not counted.
        QSignalSpy updated(picker.get(), &BaseGaugeCustomizationView::config_updated);
        picker->toggle_row(row_of(picker.get(), "RPM"));
        QCOMPARE(section.value("channel").toString(), QString("RPM"));
        picker->toggle_row(row_of(picker.get(), "Speed"));
        QCOMPARE(selected_rows(picker.get()), QStringList{"Speed"});
        QCOMPARE(updated.size(), 2);
        picker->toggle_row(row_of(picker.get(), "Speed"));
        QCOMPARE(is_json_null(section.value("channel")), cleared);
        QCOMPARE(selected_rows(picker.get()).isEmpty(), cleared);
        QCOMPARE(updated.size(), cleared ? 3 : 2);
    }

    // A section holding a single string is accepted as a choice of one. From the first toggle on,
    // the picker stores a list in text order: adding Gear to Speed gives Gear, Speed, and RPM then
    // lands between them. Toggling a chosen row removes just that name.
    void a_multi_picker_writes_its_choice_sorted()
    {
        ConfigMap section = map_of({{"channel", "Speed"}});
        auto picker = make_picker("MultiChannelSelectionView", section);
        QCOMPARE(selected_rows(picker.get()), QStringList{"Speed"});
        QCOMPARE(picker->scroll_position(), 1.0 - 2.0 / 3.0);
        picker->toggle_row(row_of(picker.get(), "Gear"));
        QCOMPARE(to_plain(section.value("channel")).toStringList(), (QStringList{"Gear", "Speed"}));
        picker->toggle_row(row_of(picker.get(), "RPM"));
        QCOMPARE(to_plain(section.value("channel")).toStringList(), (QStringList{"Gear", "RPM", "Speed"}));
        picker->toggle_row(row_of(picker.get(), "Gear"));
        QCOMPARE(to_plain(section.value("channel")).toStringList(), (QStringList{"RPM", "Speed"}));
    }

    // Speed has precision 1 on the page. The single picker passes it on, while the multi picker
    // keeps the range but uses precision 2. A channel the page does not know falls back to -1000
    // to 1000 with precision 2.
    void the_default_range_comes_from_the_page_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        QTest::newRow("single, known") << "SingleChannelSelectionView" << "Speed" << 0.0 << 300.0 << 1;
        QTest::newRow("multi, known") << "MultiChannelSelectionView" << "Speed" << 0.0 << 300.0 << 2;
        QTest::newRow("unknown") << "SingleChannelSelectionView" << "Boost" << -1000.0 << 1000.0 << 2;
    }

    void the_default_range_comes_from_the_page()
    {
        QFETCH(QString, type);
        QFETCH(QString, channel);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        ConfigMap section;
        auto picker = make_picker(type, section);
        const auto [got_min, got_max, got_precision] = picker->default_range(channel);
        QCOMPARE(got_min, min);
        QCOMPARE(got_max, max);
        QCOMPARE(got_precision, precision);
    }

    // The expected steps start from a hundredth of the range: 550 gives 5.5. Larger results come
    // down to a power of ten, so 2500 gives 25 and then 10, and 150000 gives 1500 and then 1000.
    // With precision 0 the step is at least 1, so 0.5 becomes 1. An empty range also gives 1, as a
    // step of 0 would leave the buttons without effect.
    void the_step_follows_the_range_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("step");
        QTest::newRow("0 to 550") << 0.0 << 550.0 << 2 << 5.5;
        QTest::newRow("0 to 50, one decimal") << 0.0 << 50.0 << 1 << 0.5;
        QTest::newRow("0 to 50, whole numbers") << 0.0 << 50.0 << 0 << 1.0;
        QTest::newRow("0 to 10000") << 0.0 << 10000.0 << 0 << 100.0;
        QTest::newRow("0 to 2500") << 0.0 << 2500.0 << 0 << 10.0;
        QTest::newRow("0 to 150000") << 0.0 << 150000.0 << 0 << 1000.0;
        QTest::newRow("-1000 to 1000") << -1000.0 << 1000.0 << 2 << 10.0;
        QTest::newRow("empty range") << 5.0 << 5.0 << 2 << 1.0;
    }

    void the_step_follows_the_range()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        QFETCH(double, step);
        // The static function and an initialized editor must agree. The editor gets an empty map,
        // so its range comes from the arguments and not from stored values.
        QCOMPARE(ChannelOverrideLogic::compute_step(min, max, precision), step);
        ChannelOverrideLogic editor;
        editor.initialize(min, max, precision, ConfigMap());
        QCOMPARE(editor.step_value(), step);
    }

    // Values already in the map win over the arguments: max_value stays 50 although 100 is passed,
    // and autoselect_color stays false. The missing keys are written into the caller's map, with
    // white as the base colour.
    void initialize_fills_what_the_map_lacks()
    {
        ChannelOverrideLogic editor;
        editor.apply_min_value(5); // before initialize: ignored
        QCOMPARE(editor.min_value(), -1000.0);
        ConfigMap map = map_of({{"max_value", 50}, {"autoselect_color", false}});
        editor.initialize(0, 100, 1, map);
        QCOMPARE(map.value("min_value").toDouble(), 0.0);
        QCOMPARE(map.value("max_value").toDouble(), 50.0);
        QCOMPARE(map.value("precision").toInt(), 1);
        QCOMPARE(map.value("autoselect_color").toBool(), false);
        QCOMPARE(to_plain(map.value("base_color")).toList(), (QVariantList{1, 1, 1, 1}));
        QCOMPARE(editor.max_value(), 50.0);
        // The step is worked out from the stored maximum: 50 / 100 gives 0.5. Using the 100 passed
        // in would have given 1. Setting the precision to 0 below raises it to 1, because a
        // whole-number field cannot move by half.
        QCOMPARE(editor.step_value(), 0.5);
        // Auto select is already off in the map, so the colour block is fully open at once,
        // without any clock time passing.
        QCOMPARE(editor.color_block_level(), 1.0);
        editor.apply_precision(0);
        QCOMPARE(map.value("precision").toInt(), 0);
        QCOMPARE(editor.step_value(), 1.0);
    }

    // An empty map defaults to auto select on, so the block starts closed at 0. Turning it off is
    // stored immediately, but the level moves with the clock: part way after 0.25 seconds and
    // fully open after 0.55 in total. The bounds 0.1 and 0.9 are wide so that the exact easing
    // curve does not matter.
    void the_colour_block_opens_when_auto_select_is_off()
    {
        ChannelOverrideLogic editor;
        ConfigMap map;
        editor.initialize(0, 100, 1, map);
        QCOMPARE(editor.color_block_level(), 0.0);
        editor.set_autoselect_color(false);
        QCOMPARE(map.value("autoselect_color").toBool(), false);
        clock->advance(0.25);
        QVERIFY(editor.color_block_level() > 0.1 && editor.color_block_level() < 0.9);
        clock->advance(0.3);
        QCOMPARE(editor.color_block_level(), 1.0);
        // With colour disabled, turning auto select on still reaches the map but no longer closes
        // the block: the level is 1 even after a full second.
        editor.set_enable_color(false);
        editor.set_autoselect_color(true);
        clock->advance(1);
        QCOMPARE(editor.color_block_level(), 1.0);
        QCOMPARE(map.value("autoselect_color").toBool(), true);
    }
};

// Supplies main() with an application object. The moc output has to be included below because the
// Q_OBJECT class is declared in a .cpp file, not in a header.
QTEST_MAIN(TestGaugeEditor)
#include "tst_gauge_editor.moc"
