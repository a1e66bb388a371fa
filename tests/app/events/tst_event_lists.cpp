// The request side of the Events tab's lists, the competitors list and the event screen,
// against the dev service on loopback (real network), signed in as the demo racer.
#include "app/events/event_lists.h"
#include "app/events/event_screen_controller.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_data.h"
#include "tools/dev_service/dev_service.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace brimla;

using Entries = QList<QPair<int, int>>;

namespace {
// One fixed moment serves as the service's clock and as the split between past and upcoming, so
// the expected titles and counts do not depend on the day of the run.
const QDateTime ANCHOR(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc());

// The 'Z' in the format is a quoted literal and converts nothing, so the time is turned into UTC
// first. ANCHOR gives 2026-06-10T12:00:00Z.
QString iso(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

// Keeps the order of the rows. A row without a title adds an empty string, so the result is as
// long as the input.
QStringList titles_of(const QVariantList &rows)
{
    QStringList titles;
    for (const QVariant &row : rows)
        titles << row.toMap().value("title").toString();
    return titles;
}

// The record's type follows from the key: "event" is read as BrimlaEvent and another key as
// BrimlaEventDevice. A cell that holds neither gives the address of a default record.
QStringList uris_of(const QVariantList &rows, const char *key)
{
    QStringList uris;
    for (const QVariant &row : rows) {
        const QVariant record = row.toMap().value(key);
        uris << (record.canConvert<BrimlaEvent>() && QByteArray(key) == "event" ? record.value<BrimlaEvent>().uri
                                                                                 : record.value<BrimlaEventDevice>().uri);
    }
    return uris;
}

// Counts what the service has recorded since the last clear_requests(). The path is matched by its
// start, so "/api/v1/events" also counts a request for "/api/v1/events/3".
int count_requests(const dev::DevService &service, const QByteArray &method, const QString &path_start)
{
    int n = 0;
    for (const dev::DevRecordedRequest &r : service.requests())
        n += r.method == method && r.path.startsWith(path_start) ? 1 : 0;
    return n;
}
} // namespace

// The slots share one fixture, built anew for each run: the service, a signed-in connection, the
// track store and the toast spy. The controllers are locals of the slots and hold plain pointers
// into it, so they are gone before cleanup() takes it down.
class TestEventLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<dev::DevService> service;
    // Must outlive the track store that uses its path. cleanup() leaves it alone, and init()
    // replaces it when the store is already gone.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackManager> tracks;
    // Owned here and lent to the controllers as a plain pointer.
    std::unique_ptr<BrimlaConnection> connection;
    // Listens to the one shared Toasts object. Each init() makes a new spy, so a toast from an
    // earlier test is not counted.
    std::unique_ptr<QSignalSpy> toasts;

    // Builds the connection with an account that has just its user address filled in, such as
    // <base>/api/v1/users/1. It reads the service's address and issues a token there, so the
    // service must already be listening. The previous connection is destroyed, so no controller
    // may still be using it.
    void sign_in(qint64 user_id = 1)
    {
        BrimlaToken token{service->issue_token(user_id), QStringLiteral("Bearer"), 0};
        BrimlaAccount account;
        account.user_uri = service->base_url() + QStringLiteral("/api/v1/users/%1").arg(user_id);
        connection = std::make_unique<BrimlaConnection>(token, std::make_shared<BrimlaAPI>(token), account, nullptr);
    }
    // The message is the first argument of the signal. With no toast so far this is an empty
    // string, so a comparison fails instead of reading past the end.
    QString last_toast() const { return toasts->isEmpty() ? QString() : toasts->last().first().toString(); }
    // The list on the signed-in connection and the track store, reading `events_uri`.
    void wire(EventListController &list, const QString &events_uri)
    {
        // Wiring alone starts no read: loading() stays invalid until the caller sets its filters
        // and calls reload().
        list.set_brimla_connection(connection.get());
        list.set_track_manager(tracks.get());
        list.set_events_uri(events_uri);
    }

private slots:
    // Runs before each slot and again before each data row, so a test may change the service's
    // data or page size without affecting the next one.
    void init()
    {
        service = std::make_unique<dev::DevService>(ANCHOR);
        QVERIFY(service->listen());
        // The address registered here is the one default_events_uri() builds on, so it must be the
        // address of the service just started.
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service->base_url());
        dir = std::make_unique<QTemporaryDir>();
        tracks = std::make_unique<TrackManager>(dir->path(), dir->path());
        // Events name their venue by id. These tracks are what lets a row or the event screen turn
        // that id into a track and its name.
        for (const QJsonObject &track : dev::dev_default_tracks())
            tracks->add_track(TrackMap::from_dict(track));
        sign_in();
        toasts = std::make_unique<QSignalSpy>(&Toasts::instance(), &Toasts::toast_requested);
    }
    void cleanup()
    {
        // The connection goes first, so the client side is gone before the service it talks to.
        connection.reset();
        tracks.reset();
        service.reset();
        unregister_brimla_application();
    }

    void default_address_follows_the_profile()
    {
        // Called on the class, with no list or connection: the address follows from the registered
        // application alone.
        QCOMPARE(EventListController::default_events_uri(), service->base_url() + "/api/v1/events");
    }

    // Recent and Upcoming: the same events address, split at the moment the tab was built.
    void dated_lists_split_at_the_moment_data()
    {
        QTest::addColumn<bool>("upcoming");
        QTest::addColumn<QString>("first_title");
        QTest::addColumn<int>("count");
        // The counts fit together: 20 past and 8 upcoming events, plus the one moved onto the
        // moment itself, make the 29 that the unfiltered list shows in later tests.
        QTest::newRow("recent") << false << "Club Race Day" << 20;
        QTest::newRow("upcoming") << true << "Pre-Season Test" << 8;
    }
    void dated_lists_split_at_the_moment()
    {
        QFETCH(bool, upcoming);
        QFETCH(QString, first_title);
        QFETCH(int, count);
        // An event starting exactly at the moment shows in neither list.
        service->data().events[21].start_time = iso(ANCHOR);
        EventListController list;
        wire(list, EventListController::default_events_uri());
        if (upcoming)
            list.set_filter_from_date(ANCHOR);
        else
            list.set_filter_to_date(ANCHOR);
        // loading() has three states: invalid before the first reload, true while one runs and
        // false once it has ended. The empty notice stays hidden in the first state, because
        // nothing has been asked yet.
        QVERIFY(!list.loading().isValid());
        QVERIFY(!list.show_empty_list_notice());
        // Created before the reload, so the signal cannot be missed.
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        // The flag changes inside reload() itself, before the event loop has run.
        QCOMPARE(list.loading(), QVariant(true));
        QVERIFY(loaded.wait());
        QCOMPARE(list.loading(), QVariant(false));
        QCOMPARE(list.event_count(), count);
        // With the newest first, the event closest to the moment is the first row of Recent but
        // the last row of Upcoming, which is why the title check below looks at opposite ends.
        const QStringList titles = titles_of(list.rows());
        QVERIFY(!titles.contains("Midweek Practice"));
        // Newest first as the service lists them.
        QCOMPARE(upcoming ? titles.last() : titles.first(), upcoming ? QStringLiteral("Club Race Round 4") : first_title);
        // Rows carry the venue's track and its name, and the service's avatar.
        const QVariantMap row = list.rows().first().toMap();
        QVERIFY(!row.value("venue_name").toString().isEmpty());
        QVERIFY(row.value("track").isValid());
        QVERIFY(row.value("avatar_url").toString().startsWith(service->base_url()));
        QVERIFY(!row.value("editable").toBool());
        QVERIFY(!list.show_empty_list_notice());
        // The request named the page size.
        QVERIFY(service->last_request().query.contains("per_page=50"));
    }

    void pages_are_appended_and_an_empty_list_shows_its_notice()
    {
        // 70 more events in the past: the Recent list needs two pages.
        for (int i = 0; i < 70; ++i) {
            // Ids run from 1000 to 1069, apart from the service's own low ones. The events start
            // 200 to 269 days before the anchor and last an hour, so each is past and they sort
            // behind the existing events.
            dev::DevEvent event{1000 + i, 2, QStringLiteral("Extra %1").arg(i), iso(ANCHOR.addDays(-200 - i)),
                                iso(ANCHOR.addDays(-200 - i).addSecs(3600)), 1, false};
            service->data().events.insert(event.id, event);
        }
        EventListController list;
        wire(list, EventListController::default_events_uri());
        list.set_filter_to_date(ANCHOR);
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        QVERIFY(loaded.wait());
        // The first page's upcoming events are left out, but the page still advances.
        QCOMPARE(list.event_count(), 50 - 9);
        // Judged by what the service still has and not by the rows shown: the page held 50 events,
        // although 9 were left out and 41 rows remain.
        QVERIFY(list.more_content_to_load());
        list.load_more();
        QVERIFY(loaded.wait());
        // 29 visible events and 70 extra ones make 99. The second page brings the remaining 49,
        // all past, so 41 + 49 = 90 rows.
        QCOMPARE(list.event_count(), 99 - 9);
        QVERIFY(!list.more_content_to_load());
        const QStringList uris = uris_of(list.rows(), "event");
        // A set drops duplicates, so equal sizes mean that no event was appended twice across the
        // two pages.
        QCOMPARE(QSet<QString>(uris.begin(), uris.end()).size(), uris.size());

        // A title nothing matches: no rows, the empty notice.
        list.setProperty("title_filter", "no such event");
        // A reload starts again from nothing: the 90 rows do not stay beside the new answer.
        list.reload();
        QVERIFY(loaded.wait());
        QCOMPARE(list.event_count(), 0);
        QVERIFY(list.show_empty_list_notice());
    }

    void an_earlier_reload_answer_is_dropped()
    {
        EventListController list;
        wire(list, EventListController::default_events_uri());
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        // Called before the first request has an answer. Both requests go out, but the first
        // answer no longer belongs to the current reload.
        list.reload();
        QVERIFY(loaded.wait());
        QTest::qWait(200); // the first request's answer has arrived too
        QCOMPARE(count_requests(*service, "GET", "/api/v1/events"), 2);
        // One signal for two requests: the dropped answer neither reports itself as loaded nor
        // adds its rows.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(list.event_count(), 29); // 30 less another user's private event
        const QStringList uris = uris_of(list.rows(), "event");
        // Had both answers been used, there would be 58 rows with each address twice.
        QCOMPARE(QSet<QString>(uris.begin(), uris.end()).size(), 29);
    }

    void a_failed_page_shows_the_error_and_keeps_the_rows()
    {
        EventListController list;
        wire(list, EventListController::default_events_uri());
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        QVERIFY(loaded.wait());
        // All 29 events fit into one page of 50.
        QVERIFY(list.more_content_to_load() == false);
        // The next page's address fails: the error shows, the rows stay.
        list.set_events_uri(service->base_url() + "/api/v1/events/99999/none");
        list.reload();
        // loaded is emitted for a failed read as well, so waiting for it ends here too;
        // loading_error() tells the two outcomes apart.
        QVERIFY(loaded.wait());
        QVERIFY(list.loading_error());
        QCOMPARE(list.loading(), QVariant(false));
        // A new request clears the error.
        list.set_events_uri(EventListController::default_events_uri());
        list.reload();
        // Checked before the answer arrives: the error is cleared when the reload starts, not when
        // it succeeds.
        QVERIFY(!list.loading_error());
        QVERIFY(loaded.wait());
        QCOMPARE(list.event_count(), 29);
    }

    void create_reloads_and_selects_the_new_event()
    {
        EventListController list;
        wire(list, service->base_url() + "/api/v1/users/1/events");
        list.setProperty("is_user_events", true);
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        QVERIFY(loaded.wait());
        const int before = list.event_count();
        QVERIFY(list.rows().first().toMap().value("editable").toBool());

        // End not after start: refused before any request.
        service->clear_requests();
        // Equal times are refused as well, so the end must be strictly later. The refusal is
        // immediate: the call returns false and the toast is already there.
        QVERIFY(!list.create_event("Equal", "2026-07-01T10:00:00Z", "2026-07-01T10:00:00Z", false, QVariant()));
        QCOMPARE(last_toast(), QStringLiteral("The end time must be greater than the start time"));
        QCOMPARE(count_requests(*service, "POST", "/api/v1/events"), 0);

        // Both spies exist before the create is sent, so neither signal can slip past.
        QSignalSpy selected(&list, &EventListController::event_selected);
        QSignalSpy saved(&list, &EventListController::event_saved);
        // True means that the request was sent, not that the event exists. The result comes later,
        // as the signals or as an error toast.
        QVERIFY(list.create_event("Autumn Sprint", "2026-07-01T10:00:00Z", "2026-07-01T18:00:00Z", true, "2"));
        QVERIFY(selected.wait());
        QCOMPARE(saved.size(), 1);
        const QString location = selected.first().first().toString();
        QVERIFY2(location.startsWith(service->base_url() + "/api/v1/events/"), qPrintable(location));
        // The record was cleared before the refused call, so finding the POST in first place also
        // shows that the refusal sent nothing ahead of it.
        const dev::DevRecordedRequest post = service->requests().at(0);
        QCOMPARE(post.method, QByteArray("POST"));
        // The body is form-encoded: %5B and %5D are the square brackets of event[venue_id], and
        // %3A in the next check is a colon.
        QVERIFY(post.body.contains("event%5Bvenue_id%5D=2"));
        QVERIFY(post.body.contains("event%5Bstart_time%5D=2026-07-01T10%3A00%3A00Z"));
        // The test does not ask for this reload; the list starts it after a successful create.
        QVERIFY(loaded.wait());
        QCOMPARE(list.event_count(), before + 1);
        QVERIFY(titles_of(list.rows()).contains("Autumn Sprint"));

        // A refusal of the service: its message in the toast, nothing reloaded.
        service->clear_requests();
        // A title of blanks passes the list's own checks, so the call returns true and the service
        // is the one to refuse it.
        QVERIFY(list.create_event("   ", "2026-07-01T10:00:00Z", "2026-07-01T18:00:00Z", false, QVariant()));
        QTRY_COMPARE(last_toast(), QStringLiteral("Error creating Event - title: can't be blank"));
        QCOMPARE(count_requests(*service, "GET", "/api/v1/users/1/events"), 0);
    }

    void update_and_delete_of_own_events()
    {
        EventListController list;
        wire(list, service->base_url() + "/api/v1/users/1/events");
        QSignalSpy loaded(&list, &EventListController::loaded);
        list.reload();
        QVERIFY(loaded.wait());
        // A copy, so its address and times remain usable after the reloads below replace the
        // list's events.
        const BrimlaEvent first = list.events().first();
        QSignalSpy saved(&list, &EventListController::event_saved);
        // The event's own times are sent back unchanged, so it keeps its place at the top and can
        // be read as the first row again.
        QVERIFY(list.update_event(first.uri, "Renamed [b]day[/b] <i>x</i>", first.start_time.toString(), first.end_time.toString(),
                                  false, QVariant()));
        QVERIFY(saved.wait());
        QVERIFY(loaded.wait());
        QCOMPARE(list.events().first().title.toString(), QStringLiteral("Renamed [b]day[/b] <i>x</i>"));
        // The update sent an empty venue, which clears it.
        QVERIFY(list.events().first().venue_id.isNull());
        // Without a venue there is no track to take a name from, so the name is empty and not left
        // over from before.
        QCOMPARE(list.rows().first().toMap().value("venue_name").toString(), QString());
        // The confirmation names it as text, never as markup.
        const QString shown = markup_to_rich_text(EventListController::delete_message(QVariant::fromValue(list.events().first())));
        // The title goes through the same conversion that real markup would. Its [b] must come out
        // as typed and its <i> escaped, so neither turns into a tag.
        QVERIFY2(!shown.contains("<b>") && !shown.contains("<i>"), qPrintable(shown));
        QVERIFY2(shown.contains("[b]day[/b] &lt;i&gt;x&lt;/i&gt;"), qPrintable(shown));

        const int before = list.event_count();
        QSignalSpy deleted(&list, &EventListController::event_deleted);
        // The address taken before the update still names the event, since renaming does not
        // change it.
        list.delete_event(first.uri);
        QVERIFY(deleted.wait());
        QVERIFY(loaded.wait());
        // The count comes from the list's own reload after the delete, so the service no longer
        // lists the event either.
        QCOMPARE(list.event_count(), before - 1);

        // Someone else's event: refused, with its toast.
        list.delete_event(service->base_url() + "/api/v1/events/3");
        QTRY_COMPARE(last_toast(), QStringLiteral("An error occurred while trying to delete the event!"));
    }

    void live_rows_group_devices_under_their_event_data()
    {
        QTest::addColumn<Entries>("devices"); // (event, device) in the service's order
        QTest::addColumn<QStringList>("expected");           // "E<event>" header, "D<id>" row, "*" last
        QTest::newRow("one") << Entries{{1, 1}} << QStringList{"E1", "D1*"};
        // Device 3 arrives after event 2's device but belongs to event 1, so it moves up under
        // that header. The events keep the order in which they first appear, and the star marks
        // the last device of each group.
        QTest::newRow("two and one") << Entries{{1, 1}, {2, 2}, {1, 3}}
                                     << QStringList{"E1", "D1", "D3*", "E2", "D2*"};
        QTest::newRow("none") << Entries{} << QStringList{};
    }
    // Needs no request: build_rows() is called on the class with a list made here, and each row is
    // turned into a short code to compare with the expected ones.
    void live_rows_group_devices_under_their_event()
    {
        QFETCH(Entries, devices);
        QFETCH(QStringList, expected);
        QList<BrimlaEventDevice> list;
        for (const auto &[event, id] : devices) {
            BrimlaEventDevice d;
            d.eventdevice_id = id;
            d.uri = QStringLiteral("ed/%1").arg(id);
            d.name = QStringLiteral("Device %1").arg(id);
            // The prefix is three characters long, which is what mid(3) removes below to get the
            // event's number back for the "E" code.
            d.event_uri = QStringLiteral("ev/%1").arg(event);
            d.event_title = QStringLiteral("Event %1").arg(event);
            list.append(d);
        }
        QStringList got;
        for (const QVariant &v : LiveEventListController::build_rows(list)) {
            const QVariantMap row = v.toMap();
            // Header rows carry a device record too; the event's address and title are read from
            // it.
            const BrimlaEventDevice d = row.value("eventdevice").value<BrimlaEventDevice>();
            if (row.value("is_event").toBool()) {
                got << QStringLiteral("E") + d.event_uri.toString().mid(3);
                QCOMPARE(row.value("title").toString(), d.event_title.toString());
                // The two kinds of row have fixed heights, 85 for a header and 55 for a device.
                QCOMPARE(row.value("height").toDouble(), 85.0);
            } else {
                got << QStringLiteral("D%1%2").arg(d.eventdevice_id.toInt()).arg(row.value("_last_eventdevice_in_list").toBool() ? "*" : "");
                QCOMPARE(row.value("title").toString(), d.name.toString());
                QCOMPARE(row.value("height").toDouble(), 55.0);
            }
        }
        QCOMPARE(got, expected);
    }

    void live_list_follows_the_streaming_report()
    {
        service->set_streaming(2, true); // a second competitor of the live event
        LiveEventListController live;
        live.set_brimla_connection(connection.get());
        live.set_track_manager(tracks.get());
        // This list counts as loading from the start, before any report, because without one it
        // cannot know whether something streams. That also keeps the empty notice hidden.
        QVERIFY(live.loading());
        QVERIFY(!live.show_empty_list_notice());
        QSignalSpy rows(&live, &LiveEventListController::rows_changed);
        // The report can name the devices in any order; the ids are kept sorted, so 2, 1 is stored
        // as 1, 2.
        live.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{2, 1}}});
        QVERIFY(rows.wait());
        QCOMPARE(titles_of(live.rows()), (QStringList{"Club Race Day", "Miata MX-5", "GT86 Team Car"}));
        QVERIFY(!live.loading());
        QCOMPARE(live.reported_ids(), (QVariantList{1, 2}));

        // The same set again: no request.
        service->clear_requests();
        live.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{1, 2}}});
        // Gives an unwanted request time to reach the service before the count is taken.
        QTest::qWait(100);
        QCOMPARE(count_requests(*service, "GET", "/api/v1/livestreams"), 0);

        // Overlapping silent refreshes of a list in pages of one: only the last one's rows
        // show, each once.
        service->set_page_size(1);
        // Id 7 makes the set differ from the one already held, so a refresh starts. The next
        // report differs again and replaces that refresh while it is still under way.
        live.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{1, 2, 7}}});
        live.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{1, 2}}});
        // The replaced refresh asks for no second page.
        QTRY_COMPARE(count_requests(*service, "GET", "/api/v1/livestreams"), 3);
        // The count above passes as soon as it reaches three: one page for the replaced refresh
        // and two for the last. The pause lets late answers arrive before the rows are compared.
        QTest::qWait(200);
        QCOMPARE(titles_of(live.rows()), (QStringList{"Club Race Day", "Miata MX-5", "GT86 Team Car"}));

        // Nothing streams: empty at once, no request, the notice.
        service->clear_requests();
        live.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{}}});
        // Checked with no wait: an empty report clears the rows within the call.
        QVERIFY(live.rows().isEmpty());
        QVERIFY(live.show_empty_list_notice());
        QTest::qWait(100);
        QCOMPARE(count_requests(*service, "GET", "/api/v1/livestreams"), 0);
    }

    // Both lists hear the report from the connection's livestream, and stop hearing the
    // previous connection's when the connection changes.
    void lists_hear_the_livestream_report()
    {
        // Declared before the connection that points at it, so it is destroyed after it.
        BrimlaLivestream livestream;
        // Shares the token, API and account of the fixture's connection but adds a livestream,
        // which the fixture's own connection does not have.
        BrimlaConnection live_connection(connection->token(), connection->brimla_ptr(), connection->account(), &livestream);
        LiveEventListController live;
        live.set_track_manager(tracks.get());
        live.set_brimla_connection(&live_connection);
        EventdeviceListController list;
        list.set_brimla_connection(&live_connection);

        emit livestream.list_telemetry_sessions_received(QJsonObject{{"values", QJsonArray{2, 1}}});
        // The signal is delivered within the emit, as all objects live in one thread, so no wait
        // is needed.
        QCOMPARE(live.reported_ids(), (QVariantList{1, 2}));
        QCOMPARE(list.telemetry_ids(), (QVariantList{1, 2}));

        // The two ways of leaving a connection are covered: one list moves to a connection without
        // a livestream, the other to none at all.
        live.set_brimla_connection(connection.get());
        list.set_brimla_connection(nullptr);
        emit livestream.list_telemetry_sessions_received(QJsonObject{{"values", QJsonArray{3}}});
        // The lists keep the last report they heard; changing the connection neither clears it nor
        // lets id 3 in.
        QCOMPARE(live.reported_ids(), (QVariantList{1, 2}));
        QCOMPARE(list.telemetry_ids(), (QVariantList{1, 2}));
    }

    void competitors_of_an_event()
    {
        // Six competitors in pages of two need three requests, and the test never asks for a
        // further page itself.
        service->set_page_size(2); // three pages of competitors, all fetched without scrolling
        EventdeviceListController list;
        list.set_brimla_connection(connection.get());
        QVERIFY(list.loading()); // waits for an event
        EventScreenController screen;
        screen.set_brimla_connection(connection.get());
        screen.set_track_manager(tracks.get());
        // Connected before the address is set, since setting it is what starts the read of the
        // event.
        QSignalSpy event(&screen, &EventScreenController::event_changed);
        screen.set_event_uri(service->base_url() + "/api/v1/events/1");
        QVERIFY(event.wait());
        QCOMPARE(screen.event_name(), QStringLiteral("Club Race Day"));
        QCOMPARE(screen.title(), QStringLiteral("Club Race Day"));
        QCOMPARE(screen.event_date(), QLocale().toString(ANCHOR.date(), QLocale::ShortFormat));
        QCOMPARE(screen.venue_name(), tracks->get_track_by_id("1")->name);
        QTRY_VERIFY(screen.event_image_url().startsWith(service->base_url() + "/profiles/"));
        // The list takes the event from the screen and starts to load its competitors at this
        // call, with no reload() needed.
        list.set_event(screen.event());
        QTRY_COMPARE(list.eventdevice_count(), 6);
        // Rows are added page by page, so both the count and the end of loading are polled.
        QTRY_VERIFY(!list.loading());
        QStringList editable;
        for (const QVariant &row : list.rows())
            editable << (row.toMap().value("editable").toBool() ? "e" : "-");
        // Devices 1, 4, 2, 6, 7, 8: the racer owns 1 and 2.
        QCOMPARE(editable, (QStringList{"e", "-", "e", "-", "-", "-"}));

        // The streaming report marks the live rows.
        list.on_list_telemetry_sessions(QJsonObject{{"values", QJsonArray{1}}});
        // The report names device 1 alone, and the first row changes at once without a new read.
        QVERIFY(list.rows().at(0).toMap().value("is_livestreaming").toBool());
        QVERIFY(!list.rows().at(1).toMap().value("is_livestreaming").toBool());
        // Rows loaded again under the same report carry its status: a report that does not
        // change is not applied again.
        list.reload();
        QTRY_VERIFY(!list.loading());
        QTRY_COMPARE(list.eventdevice_count(), 6);
        QVERIFY(list.rows().at(0).toMap().value("is_livestreaming").toBool());
        QVERIFY(!list.rows().at(1).toMap().value("is_livestreaming").toBool());

        // Another event chosen while the first one's pages are still coming: only its rows.
        service->set_page_size(1);
        // With pages of one, the six competitors of the first event take six requests, so the
        // switch to the other event comes while they are being fetched.
        list.reload();
        screen.set_event_uri(service->base_url() + "/api/v1/events/3");
        QVERIFY(event.wait());
        list.set_event(screen.event());
        QTRY_VERIFY(!list.loading());
        // Time for pages of the first event that are still on their way; if their rows were
        // accepted, the count and the addresses below would show it.
        QTest::qWait(300);
        QCOMPARE(list.eventdevice_count(), 3);
        for (const QVariant &row : list.rows())
            QCOMPARE(row.toMap().value("eventdevice").value<BrimlaEventDevice>().event_uri.toString(),
                     service->base_url() + "/api/v1/events/3");
    }

    void join_edit_and_withdraw_data()
    {
        QTest::addColumn<QString>("comp_number");
        QTest::addColumn<bool>("sent");
        // An empty number is allowed and still sent. Otherwise letters and digits pass, and a
        // space, a hash or a dash is refused.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("A1b2") << "A1b2" << true;
        // Sent as text, so the leading zeros are kept.
        QTest::newRow("007") << "007" << true;
        QTest::newRow("space") << "A 1" << false;
        QTest::newRow("hash") << "#7" << false;
        QTest::newRow("dash") << "12-b" << false;
    }
    void join_edit_and_withdraw()
    {
        QFETCH(QString, comp_number);
        QFETCH(bool, sent);
        EventScreenController screen;
        screen.set_brimla_connection(connection.get());
        screen.set_track_manager(tracks.get());
        QSignalSpy devices(&screen, &EventScreenController::user_devices_list_changed);
        screen.set_event_uri(service->base_url() + "/api/v1/events/21"); // upcoming, racer not entered
        // The user's devices are read as a result of setting the event, and find_user_device() has
        // nothing to find until they are there.
        QVERIFY(devices.wait());
        QCOMPARE(screen.user_devices_list().size(), 3);

        // The device is checked before the number: for the row "A 1", where both are wrong, the
        // toast is still the one about the device.
        QVERIFY(!screen.join(QVariant(), "", comp_number));
        QCOMPARE(last_toast(), QStringLiteral("You need to choose a device"));

        service->clear_requests();
        QSignalSpy joined(&screen, &EventScreenController::joined);
        const QVariant device = screen.find_user_device(2);
        // The return value tells whether a request went out, so it matches the "sent" column
        // directly.
        QCOMPARE(screen.join(device, "", comp_number), sent);
        if (!sent) {
            QCOMPARE(last_toast(), QStringLiteral("Only alphanumerics without spaces are accepted for the competitor number"));
            QCOMPARE(service->requests().size(), 0);
            // Editing an entry applies the same rule to the number as joining does.
            QVERIFY(!screen.edit(service->base_url() + "/api/v1/eventdevices/1", device, "", comp_number));
            return;
        }
        QVERIFY(joined.wait());
        const dev::DevRecordedRequest post = service->requests().first();
        // For the empty number this checks that the field is present, because the search text then
        // ends at the equals sign.
        QVERIFY2(post.body.contains("eventdevice%5Bcomp_number%5D=" + comp_number.toUtf8()), post.body.constData());
        QVERIFY(post.body.contains("eventdevice%5Bdevice_id%5D=2"));
        // The name field is sent although the test passes an empty name; its value is left open
        // here.
        QVERIFY(post.body.contains("eventdevice%5Bname%5D="));
    }

    void refused_join_and_failing_withdrawal_toast()
    {
        EventScreenController screen;
        screen.set_brimla_connection(connection.get());
        screen.set_track_manager(tracks.get());
        QSignalSpy devices(&screen, &EventScreenController::user_devices_list_changed);
        screen.set_event_uri(service->base_url() + "/api/v1/events/1");
        QVERIFY(devices.wait());
        // Number 41 is taken in the live event.
        QVERIFY(screen.join(screen.find_user_device(3), "", "41"));
        // The number is well formed, so join() returned true. That it is already taken is known to
        // the service, whose refusal arrives later as a toast.
        QTRY_VERIFY(last_toast().startsWith("Error: comp_number"));
        QCOMPARE(toasts->last().at(1).toDouble(), 5.0);
        // The user's own entry: a new name and number saved.
        QSignalSpy edited(&screen, &EventScreenController::edited);
        QVERIFY(screen.edit(service->base_url() + "/api/v1/eventdevices/1", screen.find_user_device(1), "Blue car", "99"));
        QVERIFY(edited.wait());
        // Read from the service's own data, so it shows that the change was stored and not just
        // reported.
        QCOMPARE(service->data().eventdevices.value(1).comp_number, QStringLiteral("99"));
        QCOMPARE(service->data().eventdevices.value(1).name, QStringLiteral("Blue car"));
        // Someone else's entry cannot be withdrawn.
        QSignalSpy withdrawn(&screen, &EventScreenController::withdrawn);
        // An error toast from the refused join has already been shown, so the text alone could
        // match that older one. Waiting for one more toast makes sure the message belongs to the
        // withdrawal.
        const qsizetype shown = toasts->size();
        screen.withdraw(service->base_url() + "/api/v1/eventdevices/10");
        QTRY_COMPARE(toasts->size(), shown + 1);
        QVERIFY2(last_toast().startsWith("Error: "), qPrintable(last_toast()));
        // The signal must stay silent on a refusal, and the entry must still exist at the service.
        QCOMPARE(withdrawn.size(), 0);
        QVERIFY(service->data().eventdevices.contains(10));
    }
};

// No window is opened here. The main function without a GUI still provides the event loop that the
// network requests and the waits need.
QTEST_GUILESS_MAIN(TestEventLists)
#include "tst_event_lists.moc"
