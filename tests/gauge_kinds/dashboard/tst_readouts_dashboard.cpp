// The raw channels and time delta gauges in the running application against the dev service:
// a person signs in, opens a competitor of a past event on the dashboard, unlocks the page, adds
// both gauges through "Add gauge" and the gauge editor, and ticks two recorded laps; the gauges
// then show both laps, following the marker. Screenshots are kept in the test's build folder
// (readouts_dashboard.png).
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "uix/testing/render_harness.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/overview/overview_gauge.h"
#include "gauge_kinds/rawchannels/raw_channels_gauge.h"
#include "gauge_kinds/timedelta/time_delta_gauge.h"
#include "tests/gauge/editor/ui_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::gauges_on;
using dashboard_testing::click_middle;
using testing::find_item;

// Both tests run in one application and in the order they are declared: the first selects two laps
// on the dashboard, and the second builds its page on that selection. The fixture is shared
// through m_app, so pages and ticked laps outlive the test that made them.
class TestReadoutsDashboard : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;

    // "Add gauge" from the page's menu, the kind chosen in the editor's list, SAVE.
    void add_gauge(const QString &kind)
    {
        // A failed check in here leaves only this method, not the test that called it, so callers
        // ask QTest::currentTestFailed() after each call.
        click_middle(m_app.window(), find_item(m_app.root(), "preferences_button"));
        QQuickItem *add = nullptr;
        // The button is looked up again on each try, and it has to be visible as well as present
        // before it can be clicked.
        QTRY_VERIFY((add = find_item(m_app.root(), "add_gauge_button")) && add->isVisible());
        QTest::qWait(300);
        click_middle(m_app.window(), add);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = ui_driver::find_named(m_app.window(), "gauge_type_list")), 5000);
        QTest::qWait(300);
        // The kind's row scrolled into the middle of the list, then its box ticked.
        const auto row = [&] { return ui_driver::find_in_row(m_app.window(), "gauge_check", "name", kind); };
        // Stays at -1 when the editor does not offer the kind, and the check after the loop then
        // stops before anything is scrolled or clicked.
        int index = -1;
        const QVariantList rows = list->property("model").toList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].toMap().value("name").toString() == kind)
                index = i;
        QVERIFY(index >= 0);
        // A list view creates items only for rows in or near its visible part, so a row far down
        // may not exist until it is scrolled to. That is why row() searches anew on each call
        // instead of keeping a pointer.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* centre */));
        QTest::qWait(300);
        QVERIFY(row());
        ui_driver::click(m_app.window(), row());
        QQuickItem *save = nullptr;
        QTRY_VERIFY((save = ui_driver::find_button(m_app.window(), "SAVE")));
        QTest::qWait(200);
        ui_driver::click(m_app.window(), save);
        // Waiting until SAVE is gone shows that the editor has closed. Otherwise a second call
        // could start its clicks while the first editor still covers the page.
        QTRY_VERIFY(!ui_driver::find_button(m_app.window(), "SAVE"));
    }

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    // Follows two laps from the tick in the laps list to the pixels on screen: add both gauges,
    // select the laps, move the marker, then compare the gauges' texts with the lap data and the
    // picture with their colours.
    void both_gauges_show_two_recorded_laps()
    {
        // A competitor of a past event, with its recorded laps.
        dashboard_testing::PastCompetitor past;
        // Fills past with the device, its last lap number and the dashboard screen.
        m_app.open_past_competitor(past, 3);
        // Without this return a failure while opening would go on to use past.screen, which may
        // not be set.
        if (QTest::currentTestFailed())
            return;
        const qint64 device = past.device;
        const int last = past.last;
        DashboardScreen *screen = past.screen;
        screen->set_laps_showing(false);
        QTest::qWait(600);

        // A new empty page, unlocked (as an imported blank preset brings it), takes both gauges
        // from the editor.
        const int pages_before = screen->pages_count();
        QVERIFY(screen->_add_dashboard({{"dash_type", "flowgauge"}, {"dash_name", "Readouts"}, {"locked", false},
                                        {"gauges", QVariantList()}}));
        // The count was taken before the page was added, so this holds only once exactly one more
        // page exists.
        QTRY_COMPARE(screen->pages_count(), pages_before + 1);
        BaseConfigurableAnalysisPage *page = nullptr;
        // Being the current screen is not enough, since the page shown before could still be
        // current; it must also be the last in the list.
        QTRY_VERIFY((page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()))
                    && page == screen->pages().last());
        QTRY_VERIFY_WITH_TIMEOUT(page->is_initialized(), 10000);
        QTest::qWait(600);
        QVERIFY(!page->locked());
        // The text has to equal the "name" of a row in the editor's list, as add_gauge compares it
        // exactly.
        add_gauge(QStringLiteral("Raw Channels"));
        if (QTest::currentTestFailed())
            return;
        add_gauge(QStringLiteral("Time Delta"));
        if (QTest::currentTestFailed())
            return;
        // Waiting for exactly one of each also guards the first() calls below, which need a list
        // that is not empty.
        QTRY_COMPARE(gauges_on<RawChannelsGauge>(page).size(), 1);
        QTRY_COMPARE(gauges_on<TimeDeltaGauge>(page).size(), 1);
        RawChannelsGauge *raw = gauges_on<RawChannelsGauge>(page).first();
        TimeDeltaGauge *delta = gauges_on<TimeDeltaGauge>(page).first();

        // Two laps ticked: one element each, in the order they came.
        const SourceRef first(last, device), second(last - 1, device);
        // The laps are ticked one at a time, each confirmed as selected before going on, because
        // the data comes from the service and can take a while.
        m_app.tick_lap(screen, last);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(first), 15000);
        // The constant is in seconds and qWait takes milliseconds. The 200 on top lets the laps
        // list finish hiding itself before the next tick opens it again.
        QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
        m_app.tick_lap(screen, last - 1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(second), 15000);
        // A selected lap does not yet mean a drawn one: each gauge makes its element for the lap
        // on its own, so both are awaited before they are used.
        QTRY_VERIFY_WITH_TIMEOUT(raw->element_for(first) && raw->element_for(second), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(delta->element_for(first) && delta->element_for(second), 10000);
        QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
        screen->set_laps_showing(false);

        // The raw channels: every channel of each lap, titled with lap and device.
        const QString name = m_app.dev().service.data().eventdevices.value(device).name;
        RawChannelsElement *a = raw->element_for(first), *b = raw->element_for(second);
        // The title is lap number, colon, device name: lap 12 of a device called "Car 7" would
        // read "12:Car 7". The name is taken from the service's own data, not written into the
        // test.
        QCOMPARE(a->title(), QStringLiteral("%1:%2").arg(last).arg(name));
        QCOMPARE(b->title(), QStringLiteral("%1:%2").arg(last - 1).arg(name));
        // The rows may arrive after the element, hence the wait. Both laps come from one device
        // and must list the same number of channels.
        QTRY_VERIFY(a->rows_count() > 30 && b->rows_count() == a->rows_count());

        // The marker moves to a sample of each lap (as playback moves it): both follow.
        const int index = 200;
        // The marker is set for each lap separately, with the same sample number in both.
        page->update_index_mark(first, index);
        page->update_index_mark(second, index);
        const LapDataPtr lap = screen->sources()->selected_lap(first);
        QVERIFY(lap);
        const ChannelDataPtr speed = lap->channel_data().value("Speed");
        // Sample 200 needs at least 201 values, so the size is checked before the value is read.
        QVERIFY(speed && speed->values.size() > std::size_t(index));
        QString shown_speed;
        for (RawChannelItem *row : a->raw_items())
            if (row->title() == QLatin1String("Speed"))
                shown_speed = row->value();
        // If no row is titled "Speed" the text is still empty and the comparison fails. The
        // channel's own precision sets the decimals: with 1, a value of 61.27 reads "61.3".
        QCOMPARE(shown_speed, QString::number(speed->values[index].value, 'f', speed->precision));
        const ChannelDataPtr lap_delta = lap->channel_data().value("LapDelta");
        QVERIFY(lap_delta && lap_delta->values.size() > std::size_t(index));
        QCOMPARE(delta->element_for(first)->value(), lap_delta->values[index].value);
        // The element keeps the full value, checked above, and only its text is rounded. The sign
        // is always written: 0.34 reads "+0.3" and -1.26 reads "-1.3", each followed by the
        // increment sign.
        QCOMPARE(delta->element_for(first)->formatted_delta(),
                 QString::asprintf("%+.1f", lap_delta->values[index].value) + QChar(0x2206));

        // On screen: the values in green in the raw channels' rows, each lap's bar in its colour.
        QTest::qWait(500);
        const QImage shot = m_app.window()->grabWindow();
        QVERIFY(shot.save(QStringLiteral("readouts_dashboard.png")));
        // The picture is in device pixels while items are measured in logical ones. At a ratio of
        // 2 an item at (10, 20) of 100 x 50 covers (20, 40) and 200 x 100 in the picture.
        const qreal ratio = shot.devicePixelRatio();
        const auto on_screen = [&](QQuickItem *item) {
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Cut to the picture, so an item reaching past the window's edge is counted only where
            // there are pixels.
            return QRect((r.topLeft() * ratio).toPoint(), (r.size() * ratio).toSize()).intersected(shot.rect());
        };
        QVERIFY(testing::RenderHarness::count_color(shot, QColor(0, 255, 0), 40, on_screen(a)) > 200);
        for (const SourceRef &source : {first, second}) {
            TimeDeltaElement *element = delta->element_for(source);
            // The colour is a list of parts from 0 to 1; the first three are red, green and blue.
            const QList<double> c = element->color();
            const QColor colour = QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
            QVERIFY(testing::RenderHarness::count_color(shot, colour, 30, on_screen(element)) > 200);
        }
        m_app.save_screenshots(QStringLiteral("readouts_dashboard"));
    }

    // A page with the car overview, as a preset brings it, shows the two laps ticked above: tyre
    // zones, pressures, brakes and sensors at the marker.
    void the_overview_shows_the_recorded_laps()
    {
        // No competitor is opened here: the dashboard is the one the first test left, with its
        // laps still selected.
        DashboardScreen *screen = m_app.dashboard();
        QVERIFY(screen);
        QList<SourceRef> laps;
        for (const SourceRef &source : screen->sources()->selected_sources())
            laps << source;
        // Run alone, or after a first test that stopped early, this test ends here.
        QCOMPARE(laps.size(), 2);
        // One entry per corner for zones, brake and pressure, under keys such as "tire_zones_lf".
        // The numbers are given as texts.
        QVariantMap options;
        for (const char *corner : {"lf", "rf", "lr", "rr"}) {
            options.insert(QStringLiteral("tire_zones_%1").arg(corner), "4");
            options.insert(QStringLiteral("brake_temp_%1_en").arg(corner), "1");
            options.insert(QStringLiteral("tire_press_%1_en").arg(corner), "1");
        }
        // The gauge needs its channels named as well as its options switched on. With four zones,
        // a pressure and a brake for each corner this makes 4 + 4 * 6 = 28 names, such as
        // "TireTmpLF1"; the corner is in capitals here and in small letters in the options.
        QVariantList channels{"EngineTemp", "OilTemp", "OilPress", "FuelLevel"};
        for (const char *corner : {"LF", "RF", "LR", "RR"}) {
            for (int zone = 1; zone <= 4; ++zone)
                channels << QStringLiteral("TireTmp%1%2").arg(corner).arg(zone);
            channels << QStringLiteral("TPress%1").arg(corner) << QStringLiteral("BrakeTmp%1").arg(corner);
        }
        const QVariantMap gauge{{"Gauge Type", QVariantMap{{"gauge", "Overview"}}},
                                {"Settings", QVariantMap{{"overview", QVariantMap{{"overview_prefs", options}}},
                                                         {"channel", channels}}}};
        // The page is locked and already holds its gauge, so nothing goes through the editor.
        // "gauges" is a list of lists, here one inner list with one gauge.
        const QVariantMap page_config{{"dash_type", "flowgauge"}, {"dash_name", "Car"}, {"locked", true},
                                      {"gauges", QVariantList{QVariantList{QVariantMap{{"config", gauge}}}}}};
        QVERIFY(screen->_add_dashboard(page_config));
        BaseConfigurableAnalysisPage *page = screen->pages().last();
        // The page is taken from the end of the list at once, but it becomes the current screen
        // only later.
        QTRY_COMPARE(qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()), page);
        QTRY_VERIFY_WITH_TIMEOUT(page->is_initialized(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(gauges_on<OverviewGauge>(page).size(), 1, 10000);
        OverviewGauge *overview = gauges_on<OverviewGauge>(page).first();
        // A panel can exist before its lap's data is attached, so the first lap's panel, the one
        // examined below, must also have data contexts.
        QTRY_VERIFY_WITH_TIMEOUT(overview->panel_for(laps[0]) && overview->panel_for(laps[1])
                                     && !overview->panel_for(laps[0])->data_ctxs().isEmpty(),
                                 10000);
        const int index = 300;
        for (const SourceRef &source : laps)
            page->update_index_mark(source, index);
        const LapDataPtr lap = screen->sources()->selected_lap(laps[0]);
        QVERIFY(lap);
        const ChannelDataPtr tyre = lap->channel_data().value("TireTmpLF1");
        const ChannelDataPtr pressure = lap->channel_data().value("TPressRF");
        QVERIFY(tyre && pressure && tyre->values.size() > std::size_t(index));
        OverviewPanelBase *panel = overview->panel_for(laps[0]);
        auto *lf = panel->findChild<QQuickItem *>(QStringLiteral("corner_lf"))->findChild<TireCornerBase *>();
        QVERIFY(lf);
        // The zone's label is the rounded value, a space and the channel's units: 181.6 in "F"
        // would read "182 F". The pressure further down is compared without units.
        QCOMPARE(lf->label_texts().first(), QString::asprintf("%.0f ", tyre->values[index].value) + tyre->units);
        auto *rf = panel->findChild<QQuickItem *>(QStringLiteral("corner_rf"))->findChild<TirePressureLabelBase *>();
        QVERIFY(rf);
        QCOMPARE(rf->value_text(), QString::asprintf("%.0f", pressure->values[index].value));
        auto *engine = panel->findChild<OverviewIconBase *>(QStringLiteral("engine_temp"));
        // The sensor is checked only for being switched on and showing some text, not for a
        // certain value.
        QVERIFY(engine && engine->enabled() && !engine->value_text().isEmpty());
        screen->set_laps_showing(false);
        QTest::qWait(800);
        const QImage shot = m_app.window()->grabWindow();
        QVERIFY(shot.save(QStringLiteral("overview_dashboard.png")));
        // The engine block is coloured by its sensors: no longer grey.
        const qreal ratio = shot.devicePixelRatio();
        QQuickItem *block = panel->findChild<QQuickItem *>(QStringLiteral("engine"));
        const QRectF r = block->mapRectToScene(QRectF(0, 0, block->width(), block->height()));
        const QRect area = QRect((r.topLeft() * ratio).toPoint(), (r.size() * ratio).toSize()).intersected(shot.rect());
        // The colour the block reports is read first and then looked for in the picture, so the
        // test holds whatever colour the recorded values lead to, as long as it is not the grey.
        const QColor tint = block->property("tint").value<QColor>();
        QVERIFY(tint != QColor(128, 128, 128));
        QVERIFY(testing::RenderHarness::count_color(shot, tint, 30, area) > 200);
        m_app.save_screenshots(QStringLiteral("overview_dashboard"));
    }
};

// Unlike a test of plain calculations this one needs a GUI application, since it opens a window,
// clicks in it and grabs its picture.
QTEST_MAIN(TestReadoutsDashboard)
#include "tst_readouts_dashboard.moc"
