// The gauge registry as a table: keys, display names, gauge classes, editor tabs, preset
// channels, user channel keys, the migration, unknown keys and the channel-list rule.
#include "gauge/analog/analog_gauge.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/qml_engine.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace brimla;

namespace {

// "title: Class {props}" for each tab, so a row's tabs compare as one list.
QStringList tab_texts(const QList<CustomizationBuilder> &tabs)
{
    // Values go through QVariant's toString, so a false flag reads "false": the tab Heat with two
    // flags becomes "Heat: SingleChannelSelectionView {allow_deselect=true,
    // override_color=false}". The expected rows are written in this form, so a change to the
    // punctuation here breaks them.
    QStringList texts;
    for (const CustomizationBuilder &tab : tabs) {
        QString text = tab.title + QStringLiteral(": ") + tab.view_class;
        QStringList props;
        for (auto it = tab.properties.cbegin(); it != tab.properties.cend(); ++it)
            props << it.key() + QLatin1Char('=') + it.value().toString();
        // A tab without properties gets no braces and no trailing space, which is what the plain
        // "Channel: ..." rows expect.
        if (!props.isEmpty())
            text += QStringLiteral(" {") + props.join(QLatin1String(", ")) + QLatin1Char('}');
        texts << text;
    }
    return texts;
}

const QString S = QStringLiteral("SingleChannelSelectionView");

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, which then runs once per row. The tests
// share no state beyond the plugin import; those that make gauges set up an engine of their own.
class TestGaugeRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of the other slots, so the plugins are imported before a test makes a gauge
    // or a tab view.
    void initTestCase() { gauge_testing::import_gauge_plugins(); }

    // The name of a row is also its registry key, which rows() reads back, so renaming a row
    // changes what is looked up. Bargraph is the one row whose display name, "Linear", differs
    // from its key.
    void rows_data()
    {
        // The values streamed into a row must follow the order and the types of these columns.
        // Empty lists are therefore written as QStringList{} and not left out.
        QTest::addColumn<QString>("display_name");
        QTest::addColumn<QString>("gauge_class");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("presets");
        QTest::addColumn<QStringList>("user_keys");

        const QString single = S;
        // Starts with a space because it is appended straight to a class name, just as tab_texts()
        // writes its braces.
        const QString no_colour = QStringLiteral(" {override_color=false}");
        // Shared by Scatter Plot and Track Map, whose heat tabs carry the same two flags.
        const QString heat = QStringLiteral("Heat: ") + S + QStringLiteral(" {allow_deselect=true, override_color=false}");
        QTest::newRow("Line Chart") << "Line Chart" << "LineChartGauge"
                                    << QStringList{"Channel: MultiChannelSelectionView"}
                                    << QStringList{"ElapsedTime", "Distance"} << QStringList{"Channel"};
        // ElapsedTime stands twice on purpose: the preset getter returns the row's list as it is,
        // and duplicates go only when gauge_channel_list() joins the channels, as
        // channel_list_data() shows.
        QTest::newRow("Time Gap") << "Time Gap" << "TimeGapGauge" << QStringList{}
                                  << QStringList{"ElapsedTime", "Distance", "ElapsedTime"} << QStringList{};
        QTest::newRow("Heat Chart") << "Heat Chart" << "HeatChartGauge"
                                    << QStringList{"Channel: MultiChannelSelectionView" + no_colour}
                                    << QStringList{"ElapsedTime", "Distance"} << QStringList{"Channel"};
        // User keys are not derived from the kind of tab: "Settings" is a user key here and for
        // Overview, while Video has a Settings tab and no user key.
        QTest::newRow("Thermal Image") << "Thermal Image" << "ThermalImageGauge"
                                       << QStringList{"Settings: ThermalImageCustomizationView"} << QStringList{}
                                       << QStringList{"Settings"};
        QTest::newRow("Analog") << "Analog" << "AnalogGauge"
                                << QStringList{"Channel: " + single, "Settings: AnalogGaugeCustomizationView"}
                                << QStringList{} << QStringList{"Channel"};
        QTest::newRow("Digital") << "Digital" << "DigitalGauge"
                                 << QStringList{"Channel: " + single, "Text Values: DigitalGaugeTextValues",
                                                "Settings: DigitalGaugeCustomizationView"}
                                 << QStringList{} << QStringList{"Channel"};
        QTest::newRow("Lap Time") << "Lap Time" << "LapTimeGauge" << QStringList{}
                                  << QStringList{"ElapsedTime", "PredTime", "LapTime", "CurrentLap", "LapCount"}
                                  << QStringList{};
        QTest::newRow("Time Delta") << "Time Delta" << "TimeDeltaGauge" << QStringList{} << QStringList{"LapDelta"}
                                    << QStringList{};
        QTest::newRow("Raw Channels") << "Raw Channels" << "RawChannelsGauge" << QStringList{} << QStringList{"*"}
                                      << QStringList{};
        QTest::newRow("Bargraph") << "Linear" << "LinearGauge"
                                  << QStringList{"Channel: " + single, "Settings: LinearGaugeCustomizationView"}
                                  << QStringList{} << QStringList{"Channel"};
        // The order of the user keys matters, since the channel list takes the sections in this
        // order: X Axis, then Y Axis, then Heat.
        QTest::newRow("Scatter Plot") << "Scatter Plot" << "ScatterplotGauge"
                                      << QStringList{"X Axis: " + single, "Y Axis: " + single, heat} << QStringList{}
                                      << QStringList{"X Axis", "Y Axis", "Heat"};
        QTest::newRow("Histogram") << "Histogram" << "HistogramGauge" << QStringList{"Channel: " + single}
                                   << QStringList{} << QStringList{"Channel"};
        QTest::newRow("Video") << "Video" << "VideoGauge" << QStringList{"Settings: VideoCustomizationView"}
                               << QStringList{"ElapsedTime", "SessionTime"} << QStringList{};
        // The Track tab has no user key, so Heat alone supplies a chosen channel, ahead of the
        // preset Position.
        QTest::newRow("Track Map") << "Track Map" << "TrackmapGauge"
                                   << QStringList{"Track: TrackCustomizationView", heat} << QStringList{"Position"}
                                   << QStringList{"Heat"};
        QTest::newRow("Overview") << "Overview" << "OverviewGauge"
                                  << QStringList{"Settings: OverviewCustomizationView"} << QStringList{}
                                  << QStringList{"Settings"};
        QTest::newRow("Bitmap") << "Bitmap" << "BitmapGauge"
                                << QStringList{"Channel: " + single, "Settings: BitmapCustomizationView"}
                                << QStringList{} << QStringList{"Channel"};
    }

    // Checks one row through both ways in: the map entry itself and the free functions that take a
    // key. Both have to agree with the table above.
    void rows()
    {
        const QString key = QString::fromUtf8(QTest::currentDataTag());
        QFETCH(QString, display_name);
        QFETCH(QString, gauge_class);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, presets);
        QFETCH(QStringList, user_keys);
        const auto row = get_gauge_map().find(key);
        // A failed QVERIFY leaves the slot, so the row is not dereferenced when the key is
        // missing.
        QVERIFY(row);
        QCOMPARE(row->display_name, display_name);
        QCOMPARE(row->gauge_class, gauge_class);
        QCOMPARE(tab_texts(gauge_factory_get_config_screen_builders(key)), tabs);
        QCOMPARE(gauge_factory_get_preset_channels(key), presets);
        QCOMPARE(gauge_factory_get_user_channel_keys(key), user_keys);
        QCOMPARE(get_gauges_info_from_factory().value(key).display_name, display_name);
    }

    void the_table_in_its_order()
    {
        // This is the order of the table, not of the alphabet. QStringList compares by position,
        // so a moved entry fails as surely as a missing one, and a new gauge has to be added here
        // at its place.
        const QStringList keys{"Line Chart", "Time Gap",   "Heat Chart",   "Thermal Image", "Analog",    "Digital",
                               "Lap Time",   "Time Delta", "Raw Channels", "Bargraph",      "Scatter Plot",
                               "Histogram",  "Video",      "Track Map",    "Overview",      "Bitmap"};
        QCOMPARE(get_gauge_map().keys(), keys);
        QCOMPARE(get_gauges_info_from_factory().keys(), keys);
        // The editor's list: display names sorted, "Video" hidden by the dashboard.
        const QStringList sorted{"Analog",       "Bitmap",       "Digital",       "Heat Chart", "Histogram",
                                 "Lap Time",     "Line Chart",   "Linear",        "Overview",   "Raw Channels",
                                 "Scatter Plot", "Thermal Image", "Time Delta",   "Time Gap",   "Track Map",
                                 "Video"};
        // Sorting goes by display name and not by key: Bargraph appears as "Linear", after "Line
        // Chart" because a space sorts before a letter, and not between Analog and Bitmap.
        QCOMPARE(gauge_type_display_names(), sorted);
        QStringList shown = sorted;
        shown.removeAll(QStringLiteral("Video"));
        QCOMPARE(gauge_type_display_names({QStringLiteral("Video")}), shown);
        // Sixteen names less the hidden one leave 15. This also shows that "Video" really was in
        // the sorted list, since removeAll does nothing for a name it can't find.
        QCOMPARE(shown.size(), 15);
    }

    void display_names_map_back_to_keys_data()
    {
        QTest::addColumn<QString>("display_name");
        // An invalid QVariant stands for "no key expected", which an empty string could not tell
        // apart from a key that is empty.
        QTest::addColumn<QVariant>("key");
        QTest::newRow("Linear") << "Linear" << QVariant("Bargraph");
        // A key is not accepted in place of a display name, even though the two are equal for the
        // other gauges.
        QTest::newRow("Bargraph is no display name") << "Bargraph" << QVariant();
        QTest::newRow("Analog") << "Analog" << QVariant("Analog");
        QTest::newRow("unknown") << "Speedometer" << QVariant();
    }

    void display_names_map_back_to_keys()
    {
        QFETCH(QString, display_name);
        QFETCH(QVariant, key);
        const auto found = get_gauge_factory_name(display_name);
        // Presence is compared first, so the dereference below happens only when a key was both
        // expected and found.
        QCOMPARE(found.has_value(), key.isValid());
        if (found)
            QCOMPARE(*found, key.toString());
    }

    void migration_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("migrated");
        QTest::newRow("Tiny Digital") << "Tiny Digital" << "Digital";
        QTest::newRow("Analog") << "Analog" << "Analog";
        QTest::newRow("Digital") << "Digital" << "Digital";
        // The migration maps whole names and does not strip a "Tiny " prefix: "Tiny Analog" comes
        // back unchanged, though "Analog" is a real key.
        QTest::newRow("unknown stays") << "Tiny Analog" << "Tiny Analog";
    }

    void migration()
    {
        QFETCH(QString, key);
        // QTEST fetches the expected value from the column of that name, so this needs no QFETCH
        // of its own.
        QTEST(migrate_gauge_type(key), "migrated");
    }

    void an_unknown_key_is_a_missing_type()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        // "Tiny Digital" is unknown here although migrate_gauge_type() knows it: the factory
        // functions don't migrate, so a caller with an old key has to do so first. The null string
        // must give a warning with empty quotes.
        for (const QString &key : {QStringLiteral("Tiny Digital"), QStringLiteral("Speedometer"), QString()}) {
            const QByteArray line = "GaugeRegistry: Unknown gauge type '" + key.toUtf8() + "'";
            // An expected message that doesn't arrive fails the test, and each ignoreMessage
            // accounts for one message. That is why it is repeated before every call: each of the
            // five functions must give the warning itself.
            QTest::ignoreMessage(QtWarningMsg, line.constData());
            QCOMPARE(gauge_factory_create(key, &engine), nullptr);
            QTest::ignoreMessage(QtWarningMsg, line.constData());
            QVERIFY(gauge_factory_get_config_screen_builders(key).isEmpty());
            QTest::ignoreMessage(QtWarningMsg, line.constData());
            QVERIFY(gauge_factory_get_preset_channels(key).isEmpty());
            QTest::ignoreMessage(QtWarningMsg, line.constData());
            QVERIFY(gauge_factory_get_user_channel_keys(key).isEmpty());
            QTest::ignoreMessage(QtWarningMsg, line.constData());
            QVERIFY(gauge_channel_list(key, ConfigMap()).isEmpty());
        }
    }

    void factories_make_new_gauges()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        // The caller owns what the factory returns. The engine is declared before the gauges, so
        // they are destroyed before it, in reverse order of declaration.
        std::unique_ptr<BaseGauge> a(gauge_factory_create(QStringLiteral("Analog"), &engine));
        std::unique_ptr<BaseGauge> b(gauge_factory_create(QStringLiteral("Analog"), &engine));
        QVERIFY(qobject_cast<AnalogGauge *>(a.get()));
        QVERIFY(qobject_cast<AnalogGauge *>(b.get()));
        // Two calls with the same key and engine must not hand out one shared object.
        QVERIFY(a.get() != b.get());
        QVERIFY(!a->has_gauge_config()); // constructed with no properties
        QVERIFY(!a->settings());
        // With C++ ownership the QML garbage collector leaves the gauge alone; otherwise it could
        // delete an object that the unique_ptr deletes again.
        QCOMPARE(QQmlEngine::objectOwnership(a.get()), QQmlEngine::CppOwnership);
    }

    // Goes through the real map, so a newly added row is covered without a change here. Messages
    // carry the key because a failure inside the loop would not otherwise say which gauge it was.
    void every_row_makes_a_gauge_and_its_tabs()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        const auto map = get_gauge_map();
        for (const QString &key : map.keys()) {
            std::unique_ptr<BaseGauge> gauge(gauge_factory_create(key, &engine));
            QVERIFY2(gauge, qPrintable(key));
            // A kind that has landed is made as its own class; the others are stood in for by
            // the placeholder, named after the kind.
            const QString class_name = QString::fromLatin1(gauge->metaObject()->className());
            // Class names are matched in part because QML types carry a generated suffix in their
            // meta-object, as in AnalogGauge_QMLTYPE_7.
            if (class_name.startsWith("PlaceholderGauge"))
                QCOMPARE(gauge->property("kind_name").toString(), map.value(key).display_name);
            else
                QVERIFY2(class_name.contains(map.value(key).gauge_class), qPrintable(key + ": " + class_name));
            // These kinds may not fall back to the placeholder. Without this check a Digital made
            // as a placeholder would pass, because the branch above accepts it once its kind_name
            // is right.
            if (QStringList{"Analog", "Digital", "Lap Time", "Bargraph", "Histogram"}.contains(key))
                QVERIFY2(!class_name.startsWith("PlaceholderGauge"), qPrintable(key));
            for (const CustomizationBuilder &tab : map.value(key).customization_builders) {
                // The builder makes a new view with the engine passed in, and the test owns it, so
                // it is gone before the next tab is made.
                std::unique_ptr<QQuickItem> view(tab.builder(&engine));
                QVERIFY2(view, qPrintable(key + ": " + tab.title));
                const QString made = QString::fromLatin1(view->metaObject()->className());
                // A tab whose type has landed is that type; the others are placeholders.
                if (made.startsWith(tab.view_class))
                    continue;
                // The placeholder view repeats the title and class of its tab as properties, which
                // ties it to the right entry even though its own class says nothing.
                QCOMPARE(view->property("title").toString(), tab.title);
                QCOMPARE(view->property("view_class").toString(), tab.view_class);
            }
        }
        // The IMU gauge has a create function of its own and is absent from the map, so the loop
        // above does not reach it and no key lookup can find it.
        std::unique_ptr<BaseGauge> imu(imu_gauge_create(&engine));
        QVERIFY(imu);
        QCOMPARE(imu->property("kind_name").toString(), QStringLiteral("IMU"));
        QVERIFY(!get_gauge_map().contains(QStringLiteral("IMU")));
    }

    void without_an_engine_nothing_is_made()
    {
        // The key is a known one, so the null result comes from the missing engine. The text has
        // to match exactly, including "a Analog", because the name is put in after a fixed
        // article.
        QTest::ignoreMessage(QtCriticalMsg, "GaugeRegistry: No QML engine to make a Analog gauge");
        QCOMPARE(gauge_factory_create(QStringLiteral("Analog"), nullptr), nullptr);
    }

    // A config holds one section per user key, and its "channel" entry is a single name, a list or
    // null. The result is the chosen channels followed by the presets, with the first of any
    // duplicates kept.
    void channel_list_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("analog, one name") << "Analog" << QVariantMap{{"Channel", QVariantMap{{"channel", "RPM"}}}}
                                          << QStringList{"RPM"};
        // A missing section and, in the next row, a section without an entry both add nothing;
        // neither puts an empty name in the list.
        QTest::newRow("analog, no section") << "Analog" << QVariantMap{} << QStringList{};
        QTest::newRow("analog, no entry") << "Analog" << QVariantMap{{"Channel", QVariantMap{}}} << QStringList{};
        // RPM, Speed, RPM and then ElapsedTime, Distance are joined; the second RPM is dropped,
        // which leaves four names.
        QTest::newRow("line chart, a list and presets")
            << "Line Chart" << QVariantMap{{"Channel", QVariantMap{{"channel", QVariantList{"RPM", "Speed", "RPM"}}}}}
            << QStringList{"RPM", "Speed", "ElapsedTime", "Distance"};
        // Distance is both chosen and a preset. It keeps its first place, at the front, and only
        // ElapsedTime is added after RPM.
        QTest::newRow("line chart, a preset chosen too")
            << "Line Chart" << QVariantMap{{"Channel", QVariantMap{{"channel", QVariantList{"Distance", "RPM"}}}}}
            << QStringList{"Distance", "RPM", "ElapsedTime"};
        QTest::newRow("time gap: duplicates removed") << "Time Gap" << QVariantMap{}
                                                      << QStringList{"ElapsedTime", "Distance"};
        // Heat holds a null value rather than lacking an entry, as when no channel is selected; it
        // is skipped and the two axes remain.
        QTest::newRow("scatter plot, heat off")
            << "Scatter Plot"
            << QVariantMap{{"X Axis", QVariantMap{{"channel", "Speed"}}}, {"Y Axis", QVariantMap{{"channel", "RPM"}}},
                           {"Heat", QVariantMap{{"channel", QVariant::fromValue(nullptr)}}}}
            << QStringList{"Speed", "RPM"};
        QTest::newRow("track map") << "Track Map" << QVariantMap{{"Heat", QVariantMap{{"channel", "Speed"}}}}
                                   << QStringList{"Speed", "Position"};
        QTest::newRow("raw channels") << "Raw Channels" << QVariantMap{} << QStringList{"*"};
    }

    void channel_list()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, config);
        QTEST(gauge_channel_list(type, ConfigMap::from_variant_map(config)), "channels");
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included at the end of
// this same file.
QTEST_MAIN(TestGaugeRegistry)
#include "tst_gauge_registry.moc"
