// The laps list, shown in a window and driven as a user would, against the dev service: event
// devices opened and listed with their laps (paged, newest first), ticking up to three laps
// through the lap selection worker, a failed download unticked, the boxes disabled while laps
// load, live marks with one live device at a time, laps completed on the live stream, deleting
// rows and opening devices in quick succession.
#include "core/live/brimla_livestream.h"
#include "core/quick/item_tree.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_wiring.h"
#include "dashboard/selection/lap_selection_worker.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/format/formatters.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A static QML plugin has nothing else in this binary referring to it, so the linker may drop it.
// This line keeps it in and registers it, which lets the import in LIST_QML resolve.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;

namespace {

// The size is that of the harness window in ShownList. Tests reach rows as far down as index 14,
// and a delegate exists only for the visible part, so a shorter list could leave those rows
// without items to click.
const char *LIST_QML = "import Brimla.Dashboard\nLapsList { width: 250; height: 760 }";

// A shown laps list, wired to a lap selection worker as the dashboard wires them.
struct ShownList
{
    // The background is what shows behind the list. It is black by default;
    // failed_open_leaves_the_list_usable passes white so that darkening would show in a grab.
    ShownList(DevServiceFixture &dev, ManualClock &clock, QColor background = Qt::black)
        : harness(QSize(250, 760), background), sources(&clock)
    {
        root = harness.show(LIST_QML);
        // The QML root is the C++ view itself, so root and laps are one object: root is used to
        // search the item tree, laps to call the view.
        laps = qobject_cast<LapsListView *>(root);
        laps->set_clock(&clock);
        laps->set_color_sequence(&colors);
        laps->set_brimla_connection(dev.connection.get());
        // Worker and view get the same manual clock, so pumping it moves both. The worker also
        // gets the sources that the tests read to see which laps were taken in.
        worker = std::make_unique<LapSelectionWorker>(&sources, &clock);
        worker->set_service_token(dev.connection->service_token());
        wire_lap_selection(laps, worker.get(), &sources);
    }

    QQuickItem *list() const { return tree_find_item(root, "objectName", QStringLiteral("laps_list")); }
    // The row's delegate (rows are created for the visible part of the list).
    QQuickItem *row(int i) const
    {
        // The content item can hold children that are not rows, hence the test for a "kind"
        // property. The order of the children need not be the order of the rows, so a row is found
        // by its "index" property.
        const auto *view = list();
        for (QQuickItem *child : view->property("contentItem").value<QQuickItem *>()->childItems())
            if (child->property("kind").isValid() && child->property("index").toInt() == i)
                return child;
        // Null means that no delegate exists yet for the row. Tests therefore wait with
        // QTRY_VERIFY on a row or one of its parts before they use it.
        return nullptr;
    }
    // Looks the item up again on each call, because a model change can replace or reuse delegates
    // and leave a kept pointer on another row.
    QQuickItem *part(int i, const char *name) const
    {
        QQuickItem *r = row(i);
        return r ? tree_find_item(r, "objectName", QString::fromLatin1(name)) : nullptr;
    }
    void click(QQuickItem *item) { click_middle(harness.window(), item); }
    QStringList titles() const
    {
        // Read from the model and not from the delegates, so rows outside the visible part count
        // too, as with the 252 rows of the paging test.
        QStringList out;
        for (const LapsListRow &r : laps->rows().rows())
            out << r.title;
        return out;
    }
    int row_of_lap(int number) const { return dashboard_testing::row_of_lap(laps->rows(), number); }

    RenderHarness harness;
    DashboardColorSequence colors;
    DashboardSources sources;
    // Declared after sources because it is built with a pointer to them: members are destroyed in
    // reverse order, so the worker goes first.
    std::unique_ptr<LapSelectionWorker> worker;
    QQuickItem *root = nullptr;
    LapsListView *laps = nullptr;
};

// Builds the texts expected on lap rows from the service's own laps, keeping the order given. The
// list shows the newest first, so the caller has to reverse them beforehand.
QStringList lap_titles(const QList<BrimlaLap> &laps)
{
    QStringList out;
    for (const BrimlaLap &lap : laps)
        out << QStringLiteral("%1 :: %2").arg(lap.lap_number.toInt()).arg(format_laptime(lap.lap_time.toDouble()));
    return out;
}

} // namespace

// Each test builds its own service and then its own list, so the list is destroyed before the
// service it talks to. With one device of 12 laps, row 0 is the event, row 1 the device and row i
// from 2 on shows lap 14 - i: row 2 is lap 12, row 5 lap 9, row 13 lap 1. The row numbers in the
// tests rest on this.
class TestLapsList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keep_test_log(); }
    // QtTest runs init and cleanup around each test function and around each data row, so
    // live_lap_number passes through them three times.
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void opened_device_is_listed_with_its_laps_newest_first()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QStringList listed;
        // Set before the open, so that the "added" call made while the device is being listed is
        // recorded.
        s.laps->listed_eventdevices_callback = [&](const BrimlaEventDevice &d, const QString &action) {
            listed << action + " " + d.name.toString();
        };
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        // Loading must be on as soon as the open returns. Otherwise the wait on the next line
        // would succeed at once, before a single answer had arrived.
        QVERIFY(s.laps->laps_loading());
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));

        QList<BrimlaLap> laps = dev.laps(1);
        std::reverse(laps.begin(), laps.end());
        // One event row, one device row and 12 laps make 14 rows, with indexes 0 to 13. Row 13 is
        // the one waited for before the window is grabbed.
        QStringList expected = {dev.event(1).title.toString(), dev.eventdevice(1).name.toString()};
        expected << lap_titles(laps);
        QCOMPARE(s.titles(), expected);
        QCOMPARE(laps.size(), 12);
        QCOMPARE(listed, QStringList({"added " + dev.eventdevice(1).name.toString()}));

        // What the user sees: the event row's grey band, the device's darker band, the lap texts.
        QTRY_VERIFY(s.row(13));
        const QImage shot = s.harness.grab_window();
        // 0.3 of 255 is 76.5, so the tolerance of 2 absorbs the rounding. The limit of 200 * 40 =
        // 8000 pixels is below the full area of the row, since the title and the buttons cover
        // part of the band.
        QVERIFY(RenderHarness::count_color(shot, QColor::fromRgbF(0.3, 0.3, 0.3), 2,
                                           RenderHarness::item_rect(s.row(0))) > 200 * 40);
        QVERIFY(RenderHarness::count_color(shot, QColor::fromRgbF(0.2, 0.2, 0.2), 2,
                                           RenderHarness::item_rect(s.row(1))) > 150 * 30);
        QCOMPARE(s.part(2, "title")->property("text").toString(), expected[2]);
        QVERIFY(s.part(2, "selected_checkbox")->isVisible());
        QVERIFY(!s.part(1, "selected_checkbox")->isVisible());
        QVERIFY(s.part(1, "delete_button")->isVisible());
        // The picture is saved only when the variable is set; an ordinary run writes no file.
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("laps_list.png"));

        // Tapping the event row opens the event, the device row the device's owner.
        QSignalSpy events(s.laps, &LapsListView::event_selected);
        // The spies start after the list has loaded, so they hold nothing but the two taps. The
        // device row reports the URI of its user, not the URI of the device.
        QSignalSpy owners(s.laps, &LapsListView::eventdevice_selected);
        s.click(s.part(0, "title"));
        s.click(s.part(1, "title"));
        QTRY_COMPARE(events.size(), 1);
        QTRY_COMPARE(owners.size(), 1);
        QCOMPARE(events.first().first().toString(), dev.event(1).uri);
        QCOMPARE(owners.first().first().toString(), dev.eventdevice(1).user_uri.toString());
        // A tap on a lap row's text does not tick it.
        s.click(s.part(3, "title"));
        // Time passes before the count is read, so a tick made by a delayed reaction to the tap
        // would be caught as well.
        m_clock.advance(0.5);
        QCOMPARE(s.laps->selected_laps_count(), 0);
    }

    void laps_arrive_in_pages_and_show_together()
    {
        DevServiceFixture dev;
        dev.add_laps(1, 250);
        ShownList s(dev, m_clock);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        int pages = 0;
        for (const auto &request : dev.service.requests())
            if (request.path == QStringLiteral("/api/v1/eventdevices/1/laps")) {
                ++pages;
                QVERIFY2(request.query.contains(QStringLiteral("per_page=100")), qPrintable(request.query));
            }
        // 250 laps at 100 a page come as 100, 100 and 50, and no further request may follow the
        // short page.
        QCOMPARE(pages, 3);
        // The 250 laps plus the event and device rows. Row 2 is then lap 250 and row 251, the last
        // one, lap 1, which shows that the pages were joined in order with no lap lost or repeated
        // at a page border.
        QCOMPARE(s.laps->rows().rows().size(), 252);
        QVERIFY(s.titles()[2].startsWith(QStringLiteral("250 :: ")));
        QVERIFY(s.titles()[251].startsWith(QStringLiteral("1 :: ")));
        QCOMPARE(s.laps->laps_of(1).size(), 250);
    }

    void device_without_laps_shows_a_note()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        // Event 21 lies ahead: its devices have no laps yet.
        qint64 upcoming = 0;
        // Zero stands for "not found", and the check after the loop stops the test if the event
        // has no device. With several devices the last one is taken; they are all equally without
        // laps.
        for (const dev::DevEventDevice &entry : dev.service.data().eventdevices)
            if (entry.event_id == 21)
                upcoming = entry.id;
        QVERIFY(upcoming);
        s.laps->open_eventdevice(dev.eventdevice_uri(upcoming));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        // Event row, device row and the note, which takes a row of its own where the laps would
        // be.
        QCOMPARE(s.titles().size(), 3);
        QCOMPARE(s.titles().last(), QStringLiteral("No Laps"));
    }

    void at_most_three_laps_are_ticked()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QSignalSpy selected(s.laps, &LapsListView::lap_selected);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        // Ticking has two stages: lap_selected fires at the click, while lap_added comes from the
        // worker once the data is there. The first can be compared right away, the second has to
        // be waited for.
        QSignalSpy added(s.worker.get(), &LapSelectionWorker::lap_added);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QTRY_VERIFY(s.part(5, "selected_checkbox"));
        QTRY_VERIFY(s.part(5, "selected_checkbox")->isEnabled());

        // Rows 2, 3 and 4 are laps 12, 11 and 10. The fourth click further down goes to row 5, lap
        // 9.
        for (int i = 2; i < 5; ++i)
            s.click(s.part(i, "selected_checkbox"));
        QCOMPARE(s.laps->selected_laps_count(), 3);
        QCOMPARE(selected.size(), 3);
        QVERIFY(pump_until(m_clock, [&] { return added.size() == 3; }));
        QCOMPARE(s.sources.selected_sources().size(), 3);

        // A fourth is refused with its toast, and its box shows it unticked.
        s.click(s.part(5, "selected_checkbox"));
        QCOMPARE(s.laps->selected_laps_count(), 3);
        // The refused lap sends no lap_selected, so the worker does not hear of it and there is no
        // download to undo.
        QCOMPARE(selected.size(), 3);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Max laps selected"));
        QVERIFY(!s.part(5, "selected_checkbox")->property("checked").toBool());
        QVERIFY(s.part(4, "selected_checkbox")->property("checked").toBool());
        // A ticked row shows its lap's colour.
        const Rgba lap_color = s.laps->rows().at(4).selc;
        const QImage shot = s.harness.grab_window();
        // The ticked row has to hold more than 100 * 20 = 2000 pixels of its colour, and the
        // refused row below it none, so a tick that leaked into the next row would fail here.
        QVERIFY(RenderHarness::count_color(shot, to_qcolor(lap_color), 3, RenderHarness::item_rect(s.row(4))) > 100 * 20);
        QCOMPARE(RenderHarness::count_color(shot, to_qcolor(lap_color), 3, RenderHarness::item_rect(s.row(5))), 0);

        // Unticking one allows another.
        s.click(s.part(3, "selected_checkbox"));
        s.click(s.part(5, "selected_checkbox"));
        QCOMPARE(s.laps->selected_laps_count(), 3);
        // Unticking fires lap_selected too: three ticks, one untick and one more tick make five.
        QCOMPARE(selected.size(), 5);
        QVERIFY(s.part(5, "selected_checkbox")->property("checked").toBool());
        // Both conditions are needed. Three sources were already selected before the last two
        // clicks, so the size alone could pass before the worker had done anything; the fourth
        // lap_added shows that the new lap really arrived.
        QVERIFY(pump_until(m_clock, [&] { return s.sources.selected_sources().size() == 3 && added.size() == 4; }));
    }

    void failed_download_is_unticked_and_does_not_count()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QSignalSpy failed(s.worker.get(), &LapSelectionWorker::lap_selection_failed);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        // The part is tested for null before isEnabled is called on it, as the delegate may not
        // have been created on the first tries.
        QTRY_VERIFY(s.part(6, "selected_checkbox") && s.part(6, "selected_checkbox")->isEnabled());
        // Lap 12 (the top lap row) is gone from the service.
        for (auto it = dev.service.data().laps.begin(); it != dev.service.data().laps.end(); ++it)
            if (it->eventdevice_id == 1 && it->lap_number == 12) {
                // Erasing makes the iterator invalid, so the loop has to end here. The list was
                // loaded before this and still shows the lap, which is how a visible row can fail
                // to download.
                dev.service.data().laps.erase(it);
                break;
            }
        s.click(s.part(2, "selected_checkbox"));
        // The lap counts as ticked from the click on, before its download has ended, so that quick
        // clicks cannot go beyond three.
        QCOMPARE(s.laps->selected_laps_count(), 1);
        QVERIFY(pump_until(m_clock, [&] { return failed.size() == 1; }));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Error selecting lap"));
        QCOMPARE(s.laps->selected_laps_count(), 0);
        QTRY_VERIFY(!s.part(2, "selected_checkbox")->property("checked").toBool());
        // Three others can still be ticked.
        for (int i = 3; i < 6; ++i)
            s.click(s.part(i, "selected_checkbox"));
        // If the failed lap were still counted, the third of these clicks would be refused and the
        // count would stay at two ticked rows plus the dead one.
        QCOMPARE(s.laps->selected_laps_count(), 3);
        QVERIFY(pump_until(m_clock, [&] { return s.sources.selected_sources().size() == 3; }));
    }

    void boxes_are_disabled_while_laps_load()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QSignalSpy selected(s.laps, &LapsListView::lap_selected);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QTRY_VERIFY(s.part(2, "selected_checkbox") && s.part(2, "selected_checkbox")->isEnabled());

        // A second device whose laps never arrive.
        QTcpServer stall;
        // Without a port given, a free one is picked. The server takes connections but sends no
        // answer, so the request stays open and the load stays running for as long as the test
        // needs.
        QVERIFY(stall.listen(QHostAddress::LocalHost));
        BrimlaEventDevice slow = dev.eventdevice(2);
        slow.laps_uri = QStringLiteral("http://127.0.0.1:%1/api/v1/eventdevices/2/laps").arg(stall.serverPort());
        // Hands the device record over directly, so the changed laps_uri is used. Opening by URI
        // would read the record from the service, with the working address in it.
        s.laps->add_eventdevice(dev.event(1), slow);
        QVERIFY(s.laps->lap_load_running());
        QVERIFY(s.laps->laps_loading());
        QTRY_VERIFY(!s.part(2, "selected_checkbox")->isEnabled());
        s.click(s.part(2, "selected_checkbox"));
        // The click tests the disabled box, this call the view behind it: select_lap has to refuse
        // during a load even when no box is involved.
        s.laps->select_lap(3, true);
        QCOMPARE(s.laps->selected_laps_count(), 0);
        QCOMPARE(selected.size(), 0);
        QVERIFY(!s.part(3, "selected_checkbox")->property("checked").toBool());

        // Deleting the loading device ends its load; the boxes come back.
        const int device_row = int(s.laps->rows().rows().size()) - 1;
        QCOMPARE(s.laps->rows().at(device_row).kind, LapsListViewType::EVENTDEVICE);
        s.laps->laps_list_delete(device_row);
        // Deleting has to end the load itself, since no answer will arrive to do so. Were the
        // loading state left on, the boxes would stay disabled for good.
        QVERIFY(!s.laps->lap_load_running());
        QVERIFY(!s.laps->laps_loading());
        QTRY_VERIFY(s.part(2, "selected_checkbox")->isEnabled());
        s.click(s.part(2, "selected_checkbox"));
        QCOMPARE(s.laps->selected_laps_count(), 1);
    }

    void one_live_device_at_a_time()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QSignalSpy selected(s.laps, &LapsListView::lap_selected);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        s.laps->open_eventdevice(dev.eventdevice_uri(2));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        // Both devices belong to event 1 and share its row; each adds its own row and 12 laps, 27
        // rows in all.
        QCOMPARE(s.laps->rows().rows().size(), 1 + 13 + 13);
        QTRY_VERIFY(s.part(2, "selected_checkbox") && s.part(2, "selected_checkbox")->isEnabled());
        s.click(s.part(2, "selected_checkbox")); // a lap of device 1
        // Drops the signal of the tick just made, so the counts below start with the live mark.
        selected.clear();

        s.laps->set_livestream_state(1, true);
        QCOMPARE(selected.size(), 1);
        // The live stream goes through lap_selected as well, with "live" in the place of the lap
        // number and the last argument telling on from off.
        QCOMPARE(selected.last().at(1).toString(), QStringLiteral("live"));
        QVERIFY(selected.last().at(2).toBool());
        QTRY_VERIFY(s.part(1, "live_indicator")->isVisible());
        s.laps->set_livestream_state(1, true); // no change, nothing fired
        QCOMPARE(selected.size(), 1);

        // The second live device stays; the one higher up goes with its laps.
        s.laps->set_livestream_state(2, true);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("You can only watch one live stream at a time"));
        QCOMPARE(s.laps->rows().rows().size(), 1 + 13);
        QCOMPARE(s.laps->rows().at(1).eventdevice_key(), QStringLiteral("2"));
        QVERIFY(s.laps->rows().at(1).live);
        // Sorts the signals for device 1 into laps and live stream and counts those that say off.
        // The earlier signal that turned its stream on is in the list too and adds zero.
        int unticked = 0, live_off = 0;
        for (const QList<QVariant> &call : selected) {
            if (call.at(0).value<BrimlaEventDevice>().eventdevice_id.toInt() != 1)
                continue;
            if (call.at(1).toString() == QStringLiteral("live"))
                live_off += call.at(2).toBool() ? 0 : 1;
            else
                unticked += call.at(2).toBool() ? 0 : 1;
        }
        // Only one lap was ticked, yet removing the device sends off for all 12 of its laps.
        // Receivers must therefore accept an off for a lap they do not hold.
        QCOMPARE(unticked, 12);
        QCOMPARE(live_off, 1);
        QCOMPARE(s.laps->selected_laps_count(), 0);

        // Turning the mark off fires nothing.
        selected.clear();
        s.laps->set_livestream_state(2, false);
        QCOMPARE(selected.size(), 0);
        QVERIFY(!s.laps->rows().at(1).live);
    }

    void completed_live_lap_is_added_below_its_device()
    {
        DevServiceFixture dev;
        dev::LiveTelemetryServer live;
        live.attach(dev.service);
        live.set_sample_rate(0.1);
        QVERIFY(live.listen());
        BrimlaLivestream stream;
        stream.open_connection(live.url().toString(), {{"Authorization", "Bearer " + dev.token.token}});
        // The connection must stand before laps are followed on it, so the test waits for the
        // server to see it.
        QTRY_VERIFY(live.connection_count() == 1);

        // Built after the stream, so it is destroyed before it; the worker gets a pointer to the
        // stream on the next line.
        ShownList s(dev, m_clock);
        s.worker->set_livestream(&stream);
        // The dashboard's handler of completed laps.
        connect(&stream, &BrimlaLivestream::eventdevice, s.laps, [&](const QJsonObject &body) {
            // The eventdevice signal also carries messages that complete no lap. Only those with a
            // newLap part may add a row.
            if (body.contains(QStringLiteral("newLap")))
                s.laps->append_new_lap_event(body.value("eventDeviceId").toVariant(),
                                             body.value("newLap").toObject().value("duration").toVariant(), body);
        });
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QCOMPARE(s.laps->laps_of(1).size(), 12);
        // The mark comes on: the live stream is followed (registered on the live feed).
        s.laps->set_livestream_state(1, true);
        // Waiting for the address matters: a lap completed before the server knows this listener
        // might not be sent to it.
        QVERIFY(pump_until(m_clock, [&] { return live.registered_addresses().contains(QStringLiteral("event.1")); }));

        live.complete_lap_now(1);
        QVERIFY(pump_until(m_clock, [&] { return s.laps->laps_of(1).size() == 13; }));
        // Row 2 is directly below the device row, above lap 12, so the new lap keeps the
        // newest-first order.
        const LapsListRow row = s.laps->rows().at(2);
        QCOMPARE(row.kind, LapsListViewType::LAP);
        QCOMPARE(row.lap->lap_number.toInt(), 13);
        QVERIFY(row.title.startsWith(QStringLiteral("13 :: ")));
        QCOMPARE(row.lap->raw_data_uri, dev.service.base_url() + QStringLiteral("/event/1/device/1/lap/13"));
        QVERIFY(!row.selected);
        QVERIFY(row.lap->aggregates.isValid());
        QVERIFY(!row.lap->end_time.toString().isEmpty());

        // Ticked, its data comes from the service like any recorded lap.
        QTRY_VERIFY(s.part(2, "selected_checkbox") && s.part(2, "selected_checkbox")->isEnabled());
        s.click(s.part(2, "selected_checkbox"));
        // A SourceRef is made of the lap number and then the device id: lap 13 of device 1.
        QVERIFY(pump_until(m_clock, [&] { return s.sources.is_selected(SourceRef(13, 1)); }));
        stream.close_connection();
    }

    void live_lap_number_data()
    {
        QTest::addColumn<QJsonObject>("new_lap");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rows_added");
        QTest::newRow("number of the service") << QJsonObject{{"duration", 1.5}, {"lapNumber", 20}} << 20 << 1;
        // Lap 1 is removed before the list loads, leaving 11 laps numbered 2 to 12. Counting rows
        // would give 12, which is taken; the highest number plus one gives 13.
        QTest::newRow("no number: after the highest") << QJsonObject{{"duration", 1.5}} << 13 << 1;
        // The expected number is not read in this case, as the test returns once it has seen that
        // no row was added.
        QTest::newRow("a listed number: no second row") << QJsonObject{{"duration", 1.5}, {"lapNumber", 7}} << 0 << 0;
    }

    void live_lap_number()
    {
        QFETCH(QJsonObject, new_lap);
        QFETCH(int, number);
        QFETCH(int, rows_added);
        DevServiceFixture dev;
        // The service's laps 2..12 of device 1 (lap 1 gone): numbers stay unique.
        for (auto it = dev.service.data().laps.begin(); it != dev.service.data().laps.end(); ++it)
            if (it->eventdevice_id == 1 && it->lap_number == 1) {
                dev.service.data().laps.erase(it);
                break;
            }
        ShownList s(dev, m_clock);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        const qsizetype before = s.laps->rows().rows().size();
        QCOMPARE(before, 2 + 11);
        // Calls the handler directly, without a live stream, so the message holds exactly the
        // fields of the data row.
        s.laps->append_new_lap_event(1, 1.5, {{"eventDeviceId", 1}, {"newLap", new_lap}});
        QCOMPARE(s.laps->rows().rows().size(), before + rows_added);
        if (!rows_added)
            return;
        const LapsListRow row = s.laps->rows().at(2);
        QCOMPARE(row.lap->lap_number.toInt(), number);
        // The duration is in minutes: 1.5 reads as 1:30.00.
        QCOMPARE(row.title, QStringLiteral("%1 :: 1:30.00").arg(number));
        QCOMPARE(row.lap->raw_data_uri, dev.service.base_url() + QStringLiteral("/event/1/device/1/lap/%1").arg(number));
        // This message brings no aggregates, and the lap must keep them invalid and not get
        // made-up ones.
        QVERIFY(!row.lap->aggregates.isValid());
        // The new row must have the colour that the sequence gives for the same lap and device, so
        // list and other users of the sequence agree on it.
        QCOMPARE(row.selc, s.colors.get_color(ColorKey(SourceRef(number, 1))));
    }

    void deleting_events_and_devices()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        QStringList removed;
        s.laps->listed_eventdevices_callback = [&](const BrimlaEventDevice &d, const QString &action) {
            if (action == "removed")
                removed << d.eventdevice_id.toString();
        };
        QSignalSpy selected(s.laps, &LapsListView::lap_selected);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        s.laps->open_eventdevice(dev.eventdevice_uri(2));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QCOMPARE(s.laps->rows().rows().size(), 27);

        // The delete button of device 2's row (the row after device 1's laps).
        QTRY_VERIFY(s.part(14, "delete_button"));
        QCOMPARE(s.laps->rows().at(14).kind, LapsListViewType::EVENTDEVICE);
        s.click(s.part(14, "delete_button"));
        QTRY_COMPARE(s.laps->rows().rows().size(), 14);
        QCOMPARE(removed, QStringList({"2"}));
        QCOMPARE(selected.size(), 13); // 12 laps and the live stream, all off

        // The last device of an event takes the event row with it.
        s.laps->laps_list_delete(1);
        QCOMPARE(s.laps->rows().rows().size(), 0);
        QCOMPARE(removed, QStringList({"2", "1"}));

        // Deleting an event deletes each of its devices.
        m_clock.advance(1.5);
        removed.clear();
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        s.laps->open_eventdevice(dev.eventdevice_uri(3));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QCOMPARE(s.laps->rows().rows().size(), 27);
        QTRY_VERIFY(s.part(0, "delete_button"));
        s.click(s.part(0, "delete_button"));
        QTRY_COMPARE(s.laps->rows().rows().size(), 0);
        // The devices are reported from the top down, in the order in which they were listed.
        QCOMPARE(removed, QStringList({"1", "3"}));
    }

    void quick_opens_of_different_devices_all_load()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        s.laps->open_eventdevice(dev.eventdevice_uri(2));
        s.laps->open_eventdevice(dev.eventdevice_uri(2)); // a double tap
        QVERIFY(s.laps->laps_loading());
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QCOMPARE(s.laps->rows().rows().size(), 27);
        // Each device's laps are under its own row, whichever answered first.
        QString under;
        // Remembers the last device row passed and compares the laps that follow with it. A lap
        // put under the wrong device fails here whatever the order of the answers was.
        for (const LapsListRow &row : s.laps->rows().rows()) {
            if (row.kind == LapsListViewType::EVENTDEVICE)
                under = row.eventdevice_key();
            else if (row.kind == LapsListViewType::LAP)
                QCOMPARE(row.eventdevice_key(), under);
        }
        QCOMPARE(s.laps->rows().at(1).eventdevice_key(), QStringLiteral("1"));
        QCOMPARE(s.laps->rows().at(14).eventdevice_key(), QStringLiteral("2"));
        auto reads_of = [&](int id) {
            int n = 0;
            // Compares the whole path, so requests for the laps, whose path goes on with /laps,
            // are not counted as reads of the device.
            for (const auto &request : dev.service.requests())
                n += request.path == QStringLiteral("/api/v1/eventdevices/%1").arg(id) ? 1 : 0;
            return n;
        };
        QCOMPARE(reads_of(2), 1);
        // Later the same device opens again; it is listed already, so nothing is added.
        m_clock.advance(1.1);
        s.laps->open_eventdevice(dev.eventdevice_uri(2));
        QVERIFY(!s.laps->laps_loading());
        // The device record is read from the service again, but the laps are not loaded a second
        // time, which is why the loading state stays off just above.
        QTRY_COMPARE(reads_of(2), 2);
        // Gives a late answer time to arrive, so that rows added after the read would be noticed.
        pump_for(m_clock, 100);
        QCOMPARE(s.laps->rows().rows().size(), 27);
        QVERIFY(!s.laps->laps_loading());
    }

    void failed_open_leaves_the_list_usable()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock, Qt::white);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        const QString missing = dev.eventdevice_uri(9999);
        s.laps->open_eventdevice(missing);
        QVERIFY(s.laps->laps_loading());
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Error loading laps for selected Event"));
        QCOMPARE(log_count("Eventdevice failure failure"), 1);
        // Tapped again at once: ignored, and the list does not go dark.
        s.laps->open_eventdevice(missing);
        QVERIFY(!s.laps->laps_loading());
        const QImage shot = s.harness.grab_window();
        // An empty list draws nothing, so the whole window must be white within a tolerance of 1.
        // A loading shade left on, even a faint one, would change the count.
        QCOMPARE(RenderHarness::count_color(shot, Qt::white, 1), shot.width() * shot.height());
    }

    void new_connection_empties_the_list()
    {
        DevServiceFixture dev;
        ShownList s(dev, m_clock);
        s.laps->open_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return !s.laps->laps_loading(); }));
        // Left unanswered on purpose: its reply is still due when the connection is replaced.
        s.laps->open_eventdevice(dev.eventdevice_uri(2));
        BrimlaConnection other(dev.token, std::make_shared<BrimlaAPI>(dev.token), BrimlaAccount(), nullptr);
        s.laps->set_brimla_connection(&other);
        QCOMPARE(s.laps->rows().rows().size(), 0);
        QVERIFY(!s.laps->laps_loading());
        // The answers of the old connection's open are dropped.
        pump_for(m_clock, 300);
        QCOMPARE(s.laps->rows().rows().size(), 0);
        QVERIFY(!s.laps->laps_loading());
    }

private:
    ManualClock m_clock{100.0};
};

// The class is declared in a source file, so the moc output has to be included after it; without
// that the members added by Q_OBJECT would have no definition.
QTEST_MAIN(TestLapsList)
#include "tst_laps_list.moc"
