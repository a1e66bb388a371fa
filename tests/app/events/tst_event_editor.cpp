// The event editor and its dialog in a real window, against the in-process dev service (real
// network on loopback), in a time zone five hours behind UTC: local fields sent as UTC, end
// before start refused with its toast, create and edit, the private flag's upgrade prompt,
// the pickers opening on the fields' values. Timers run on a hand-driven clock.
#include "app/events/event_editor_support.h"
#include "core/connection/brimla_connection.h"
#include "core/timing/clock.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"

#include <QQuickStyle>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <ctime>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::testing;

namespace {

// A running dev service with the application registered at its address and a connection signed in
// to it. The destructor body unregisters the application first; then the connection goes, and the
// service last, as members are destroyed in reverse order. The registration is shared by the whole
// process, so a test holds one of these at a time.
struct Service
{
    dev::DevService service;
    std::unique_ptr<BrimlaConnection> connection;

    explicit Service(const QString &email = QString())
    {
        // Listening comes first because the next line registers the application with the service's
        // address.
        service.listen();
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        qint64 user_id = 1; // the demo racer, who may keep private events
        if (!email.isEmpty())
            user_id = service.add_account(email, "pw", email.section('@', 0, 0));
        const BrimlaToken token{service.issue_token(user_id), QStringLiteral("Bearer"), 1700000000};
        // Looks the user up by the token issued just above. The pointer is dereferenced on the
        // next line without a check, so the token must be one this service knows.
        const dev::DevUser *user = service.user_for_token(token.token);
        // The account is read from the service's own JSON by the client's parser, so what the
        // editor learns about the user is what the service says about that user.
        const BrimlaAccount account = get_account_from_json(service.account_json(*user).toVariantMap());
        connection = std::make_unique<BrimlaConnection>(token, std::make_shared<BrimlaAPI>(token), account, nullptr);
    }
    ~Service() { unregister_brimla_application(); }
    // Events are addressed by their full URI, so the paths the tests use need the base address in
    // front.
    QString uri(const QString &path) const { return service.base_url() + path; }
    // Form pairs of the last request with that method.
    QMap<QString, QString> last_form(const QByteArray &method) const
    {
        // Stays empty when no request had that method, so a later lookup gives an empty string and
        // contains() gives false.
        QMap<QString, QString> form;
        // Walks back from the newest request and stops at the first match. The index is signed:
        // with no requests it starts at -1 and the loop is skipped, where an unsigned one would
        // wrap around.
        for (qsizetype i = service.requests().size() - 1; i >= 0; --i) {
            if (service.requests()[i].method != method)
                continue;
            for (const QByteArray &pair : service.requests()[i].body.split('&')) {
                const qsizetype eq = pair.indexOf('=');
                // A pair without an equals sign becomes a key with an empty value.
                QByteArray key = eq < 0 ? pair : pair.left(eq), value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
                // Plus signs are turned into spaces before the percent decoding, so a real plus
                // sent as %2B survives. Keys are decoded as well, which lets the tests ask for
                // "event[title]" as it reads. A key sent twice keeps its last value.
                key.replace('+', ' ');
                value.replace('+', ' ');
                form.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
            }
            break;
        }
        return form;
    }
    // Tests compare this number before and after an action to show that nothing was sent.
    int count(const QByteArray &method) const
    {
        int n = 0;
        for (const auto &r : service.requests())
            n += r.method == method ? 1 : 0;
        return n;
    }
};

// Puts the dialog in a plain item that keeps the argument of each signal, so C++ can read them as
// lists and count them. concat() assigns a new array, which QML notices as a change of the
// property; push() would alter the array in place without one.
const QByteArray DIALOG = R"(
import QtQuick
import Brimla.App
Item {
    id: top
    anchors.fill: parent
    property alias dialog: dialog
    property var created: []
    property var updated: []
    EventEditorDialog {
        id: dialog
        onCreated: function(location) { top.created = top.created.concat([location]) }
        onUpdated: function(uri) { top.updated = top.updated.concat([uri]) }
    }
}
)";

// Worked out in scene coordinates, which is what a mouse click sent to the window needs; the
// item's own x and y are relative to its parent.
QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Searches the dialog's own `buttons` list and not the whole window, so with two dialogs open the
// caller decides whose SAVE is meant. The text must match exactly; without a match the result is
// null.
QQuickItem *button(QObject *dialog, const QString &text)
{
    for (const QVariant &b : dialog->property("buttons").toList()) {
        auto *item = b.value<QQuickItem *>();
        if (item && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

// The form was decoded by last_form(), so this is a plain lookup. A missing key and an empty value
// both give an empty string; where the difference matters, the tests ask contains() as well.
QString decoded(const QMap<QString, QString> &form, const QString &key)
{
    return form.value(key);
}

} // namespace

// Two kinds of time meet here. Timers follow the manual clock and move when a test calls
// advance(); the service answers over a real socket, in real time. So a test advances the clock
// for dialogs and delays, and uses the QTRY macros for whatever depends on an answer.
class TestEventEditor : public QObject
{
    Q_OBJECT

    ManualClock clock;
    // Filled by the connection made in initTestCase() and emptied by init(), so the counts in a
    // test start at zero.
    QStringList toasts;
    QMetaObject::Connection toast_watch;

    // The harness with its window and the dialog loaded in it. The three pointers are borrowed and
    // valid as long as the harness lives. At 900 x 800 the form is wide enough to show the track's
    // name beside its outline.
    struct Shown
    {
        RenderHarness h{{900, 800}};
        QQuickItem *top = nullptr;
        QObject *dialog = nullptr;
        QObject *editor = nullptr;
    };
    // The dialog gets a raw pointer to the service's connection, so the Service has to outlive the
    // result; each test declares it first for that reason.
    std::unique_ptr<Shown> show(Service &s)
    {
        auto shown = std::make_unique<Shown>();
        shown->top = shown->h.show(DIALOG);
        // When the QML does not load, the errors are logged and the result comes back with null
        // pointers. That is why each test checks `top` before it touches the dialog or the editor.
        if (!shown->top) {
            qWarning() << shown->h.errors();
            return shown;
        }
        shown->dialog = shown->top->property("dialog").value<QObject *>();
        shown->dialog->setProperty("brimla_connection", QVariant::fromValue(s.connection.get()));
        shown->editor = shown->dialog->property("editor").value<QObject *>();
        return shown;
    }
    void press(Shown &shown, const QString &text)
    {
        QQuickItem *b = button(shown.dialog, text);
        // The text is passed as the failure message, so a missing button is named in the test's
        // output.
        QVERIFY2(b, qPrintable(text));
        QTest::mouseClick(shown.h.window(), Qt::LeftButton, {}, center_of(b));
        // Timers do not move by themselves here, so the effects of the click get 0.3 s by hand. An
        // answer from the service still has to be awaited separately.
        clock.advance(0.3);
    }

private slots:
    void initTestCase()
    {
        // Sends the standard paths to test locations, away from the user's real settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before the first Qt Quick Controls type is loaded, so it is
        // set here and not in show().
        QQuickStyle::setStyle("Material");
        // Installed before any harness exists, so that what the tests create finds the manual
        // clock from the start.
        Clock::set_default_clock(&clock);
        toast_watch = connect(&Toasts::instance(), &Toasts::toast_requested, this,
                              [this](const QString &text, double) { toasts << text; });
    }
    void cleanupTestCase()
    {
        // The toast source is a singleton and the clock a member of this object. Both ties are cut
        // here so that neither the singleton nor the default clock refers to the object once it is
        // gone.
        disconnect(toast_watch);
        Clock::set_default_clock(nullptr);
    }
    // Runs before each test function and also before each of its data rows.
    void init() { toasts.clear(); }

    // Local field texts and the UTC instants sent, in a zone five hours behind UTC.
    void local_fields_and_utc_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("utc");
        // Local time plus five hours gives UTC: 10:00 becomes 15:00, and 12:00 AM is hour 0 and
        // becomes 05:00. In the last row 20:30 + 5 h is 01:30 on the next day, which carries into
        // the next month and year.
        QTest::newRow("10:00 local") << QDate(2026, 12, 15) << "10:00 AM" << "2026-12-15T15:00:00Z";
        QTest::newRow("midnight") << QDate(2026, 12, 15) << "12:00 AM" << "2026-12-15T05:00:00Z";
        QTest::newRow("evening, next UTC day") << QDate(2026, 12, 31) << "08:30 PM" << "2027-01-01T01:30:00Z";
    }
    void local_fields_and_utc()
    {
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QString, utc);
        // The date text comes from format_date() and is not spelled out, so the test holds for
        // whatever form that function uses, as long as parse_date() reads it back.
        const QString date_text = EventTimes::format_date(date);
        QCOMPARE(EventTimes::parse_date(date_text), date);
        QCOMPARE(EventTimes::to_utc_text(date_text, time), utc);
        const QVariantMap back = EventTimes::from_utc_text(utc).toMap();
        QCOMPARE(back.value("date").toString(), date_text);
        QCOMPARE(back.value("time").toString(), time);
        // A date that cannot be parsed gives an empty text and not some default instant.
        QCOMPARE(EventTimes::to_utc_text("not a date", time), QString());
    }

    // A new event made at 10:00 local: an end before the start is refused with its toast and
    // nothing is sent; a valid one is created with the UTC instants of the local fields, the
    // dialog closes and reports the new event's address.
    void create_refuses_end_before_start_then_creates()
    {
        Service s;
        auto shown = show(s);
        QVERIFY(shown->top);
        QMetaObject::invokeMethod(shown->dialog, "open_create_event_dialog", Q_ARG(QVariant, QString()));
        clock.advance(0.6);
        QTRY_VERIFY(shown->dialog->property("visible").toBool());
        QCOMPARE(shown->dialog->property("title").toString(), QStringLiteral("Create Event"));
        QObject *editor = shown->editor;
        const QString today = EventTimes::format_date(QDate::currentDate());
        QCOMPARE(editor->property("start_date").toString(), today);
        QCOMPARE(editor->property("end_date").toString(), EventTimes::format_date(QDate::currentDate().addDays(1)));

        // The user types a title and sets the times.
        auto *title = editor->property("title_field").value<QQuickItem *>();
        // The click gives the field the keyboard focus; the keys sent below go to the window and
        // reach whichever item has it.
        QTest::mouseClick(shown->h.window(), Qt::LeftButton, {}, center_of(title));
        // Typed key by key, so the text passes through the field's own input handling. The tags
        // must come out as typed, here and in the form sent.
        for (const QChar c : QStringLiteral("Track Day <b>"))
            QTest::keyClick(shown->h.window(), c.toLatin1());
        QCOMPARE(editor->property("title").toString(), QStringLiteral("Track Day <b>"));
        editor->setProperty("start_time", "10:00 AM");
        editor->setProperty("end_date", today);
        editor->setProperty("end_time", "09:00 AM");
        // Taken before the first SAVE, so the refusals are judged by a number that does not
        // change, whatever was posted earlier.
        const int posts = s.count("POST");
        press(*shown, "SAVE");
        // Comparing the whole list also shows that the refusal made one toast and not several.
        QCOMPARE(toasts, QStringList{"The end time must be greater than the start time"});
        QCOMPARE(s.count("POST"), posts);
        QVERIFY(shown->dialog->property("visible").toBool());

        // Equal times are refused too.
        editor->setProperty("end_time", "10:00 AM");
        press(*shown, "SAVE");
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(s.count("POST"), posts);

        editor->setProperty("end_time", "06:00 PM");
        press(*shown, "SAVE");
        // The valid event really goes to the service, so the signal is awaited and not checked at
        // once.
        QTRY_COMPARE(shown->top->property("created").toList().size(), 1);
        const QString location = shown->top->property("created").toList()[0].toString();
        QVERIFY(location.startsWith(s.uri("/api/v1/events/")));
        const QMap<QString, QString> form = s.last_form("POST");
        // 6:00 PM is 23:00 UTC, still the same date, so one day text serves both the start and the
        // end below.
        const QString day = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(decoded(form, "event[title]"), QStringLiteral("Track Day <b>"));
        QCOMPARE(decoded(form, "event[start_time]"), day + "T15:00:00Z");
        QCOMPARE(decoded(form, "event[end_time]"), day + "T23:00:00Z");
        // A new event without a venue leaves the field out altogether, while an edit sends it
        // empty; edit_existing_event() covers that.
        QVERIFY(!form.contains("event[venue_id]"));
        QTRY_VERIFY(!shown->dialog->property("visible").toBool());

        // The address ends in the new event's id, which is the key of the service's own table.
        const qint64 id = location.section('/', -1).toLongLong();
        QCOMPARE(s.service.data().events.value(id).start_time, day + "T15:00:00Z");
    }

    // Editing an existing event: the form shows its UTC times in local time, SAVE updates it;
    // a refused update keeps the dialog open with the service's message.
    void edit_existing_event()
    {
        Service s;
        auto shown = show(s);
        QVERIFY(shown->top);
        BrimlaEvent event;
        // The URI picks the event in the service's data that will be updated. The other fields are
        // what the form is filled from, so they need not match what the service holds.
        event.uri = s.uri("/api/v1/events/21");
        event.title = QStringLiteral("Upcoming");
        event.start_time = QStringLiteral("2027-03-01T15:00:00Z");
        event.end_time = QStringLiteral("2027-03-01T22:30:00Z");
        event.private_ = false;
        QMetaObject::invokeMethod(shown->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        QObject *editor = shown->editor;
        QCOMPARE(shown->dialog->property("title").toString(), QStringLiteral("Edit Event"));
        QCOMPARE(editor->property("title").toString(), QStringLiteral("Upcoming"));
        QCOMPARE(editor->property("start_date").toString(), EventTimes::format_date(QDate(2027, 3, 1)));
        // Five hours back from UTC: 15:00 shows as 10:00 AM, and 22:30 as 17:30, written 05:30 PM.
        QCOMPARE(editor->property("start_time").toString(), QStringLiteral("10:00 AM"));
        QCOMPARE(editor->property("end_time").toString(), QStringLiteral("05:30 PM"));
        QCOMPARE(editor->property("start_datetime").toString(), QStringLiteral("2027-03-01T15:00:00Z"));

        editor->setProperty("title", "Renamed");
        press(*shown, "SAVE");
        QTRY_COMPARE(shown->top->property("updated").toList().size(), 1);
        QCOMPARE(s.service.data().events.value(21).title, QStringLiteral("Renamed"));
        const QMap<QString, QString> form = s.last_form("PUT");
        QCOMPARE(decoded(form, "event[start_time]"), QStringLiteral("2027-03-01T15:00:00Z"));
        QCOMPARE(decoded(form, "event[venue_id]"), QString()); // no venue: sent empty

        // Another user's event is refused: the toast names the reason, the dialog stays.
        event.uri = s.uri("/api/v1/events/29");
        QMetaObject::invokeMethod(shown->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        press(*shown, "SAVE");
        QTRY_COMPARE(toasts.size(), 1);
        // Just the start of the toast is fixed; the whole text is printed if the check fails.
        QVERIFY2(toasts[0].startsWith("Error updating Event - "), qPrintable(toasts[0]));
        QVERIFY(shown->dialog->property("visible").toBool());
        // Still the one signal from the first edit, so the refused update did not report success.
        QCOMPARE(shown->top->property("updated").toList().size(), 1);

        // CANCEL closes, and 0.5 s later the editor holds a new event's defaults again.
        press(*shown, "CANCEL");
        // press() has moved the clock by 0.3 s, short of the delay, so the old title is still
        // there. The 0.5 s that follow bring it to 0.8 s and the reset has run.
        QCOMPARE(editor->property("title").toString(), QStringLiteral("Upcoming"));
        clock.advance(0.5);
        QCOMPARE(editor->property("title").toString(), QString());
    }

    // In a zone with summer time (Berlin's rules), an event opened and saved unchanged is sent
    // with its own instants: in the repeated hour of the last Sunday of October one local
    // reading names two instants, and the form shows no seconds. A changed field sends the
    // instant of what it shows.
    void unchanged_fields_keep_the_instant_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shown"); // the start and end times the form shows
        // Until 01:00 UTC the zone is two hours ahead, after that one. So 00:30Z and 01:30Z both
        // read 02:30 AM, and the form's text cannot tell these two rows apart. The end at
        // 01:59:59Z reads 02:59 AM, its seconds hidden.
        QTest::newRow("02:30 of summer time") << "2026-10-25T00:30:00Z" << "2026-10-25T01:59:59Z" << "02:30 AM 02:59 AM";
        QTest::newRow("02:30 of winter time, the repeated hour")
            << "2026-10-25T01:30:00Z" << "2026-10-25T01:59:59Z" << "02:30 AM 02:59 AM";
        QTest::newRow("seconds") << "2026-10-25T08:15:45Z" << "2026-10-25T10:00:30Z" << "09:15 AM 11:00 AM";
    }
    void unchanged_fields_keep_the_instant()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, shown);
        const QByteArray zone = qgetenv("TZ");
        // A rule written out in full, so the test needs no time zone database: summer time from
        // the last Sunday of March to the last Sunday of October, ending at 3:00. That Sunday is
        // 25 October in 2026.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // Makes the C library read TZ again; setting the variable alone may leave the old zone in
        // use.
        tzset();
        // A failing check returns from the test early, so a guard puts the zone back and later
        // tests still run five hours behind UTC. Declared before the dialog, it acts after the
        // dialog is gone.
        const auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        Service s;
        auto dialog = show(s);
        QVERIFY(dialog->top);
        BrimlaEvent event;
        event.uri = s.uri("/api/v1/events/21");
        event.title = QStringLiteral("Night of the clock change");
        event.start_time = start;
        event.end_time = end;
        event.private_ = false;
        QMetaObject::invokeMethod(dialog->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        QObject *editor = dialog->editor;
        QCOMPARE(editor->property("start_date").toString(), EventTimes::format_date(QDate(2026, 10, 25)));
        QCOMPARE(editor->property("start_time").toString() + " " + editor->property("end_time").toString(), shown);
        press(*dialog, "SAVE");
        QTRY_COMPARE(dialog->top->property("updated").toList().size(), 1);
        const QMap<QString, QString> form = s.last_form("PUT");
        // The text must come back exactly, seconds included. Rebuilding it from the fields would
        // lose the seconds, and in the repeated hour it could be off by a whole hour.
        QCOMPARE(decoded(form, "event[start_time]"), start);
        QCOMPARE(decoded(form, "event[end_time]"), end);

        // A field the user changes sends what it shows, as local time; the other keeps its own.
        QMetaObject::invokeMethod(dialog->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        editor->setProperty("start_time", "01:00 AM");
        // 01:00 AM comes before the clock change, so the offset is two hours and the instant falls
        // on the evening before, 23:00 UTC on the 24th.
        QCOMPARE(editor->property("start_datetime").toString(), QStringLiteral("2026-10-24T23:00:00Z"));
        QCOMPARE(editor->property("end_datetime").toString(), end);
    }

    // Ticking "Private Event": with the feature it ticks, without it the upgrade prompt opens
    // and the box stays unticked.
    void private_flag_needs_the_feature_data()
    {
        QTest::addColumn<QString>("email"); // empty: the demo racer, who has the feature
        QTest::addColumn<bool>("ticked");
        QTest::newRow("with the feature") << QString() << true;
        QTest::newRow("without") << QStringLiteral("plain@brimla.dev") << false;
    }
    void private_flag_needs_the_feature()
    {
        QFETCH(QString, email);
        QFETCH(bool, ticked);
        Service s(email);
        auto shown = show(s);
        QVERIFY(shown->top);
        QMetaObject::invokeMethod(shown->dialog, "open_create_event_dialog", Q_ARG(QVariant, QString()));
        clock.advance(0.6);
        auto *box = shown->editor->property("private_box").value<QQuickItem *>();
        QTRY_VERIFY(box->isVisible());
        QTest::mouseClick(shown->h.window(), Qt::LeftButton, {}, center_of(box));
        clock.advance(0.3);
        // The box and the editor's property are checked separately, since a refused tick must
        // neither show in the box nor be sent with the form.
        QCOMPARE(box->property("checked").toBool(), ticked);
        QCOMPARE(shown->editor->property("private_").toBool(), ticked);
        // Finds the prompt by its title among all objects below the editor. Visibility is part of
        // the test because a prompt may exist without being open.
        const auto prompt_open = [&] {
            for (QObject *o : shown->editor->findChildren<QObject *>()) {
                if (o->property("title").toString() == QLatin1String("Getting serious about racing?")
                    && o->property("visible").toBool())
                    return true;
            }
            return false;
        };
        if (!ticked)
            QTRY_VERIFY(prompt_open());
        else
            QVERIFY(!prompt_open());
    }

    // The venue's track follows `venue_id` from the track store: its outline and name (beside
    // the outline on a wide form, in the "Location: {}" label on a narrow one); an event
    // without a venue after one with a venue shows "No track" / "selected" and sends an empty
    // venue; the track dialog's SAVE without a selection removes the track.
    void venue_track_follows_the_store()
    {
        Service s;
        QTemporaryDir dir;
        // Keeps its tracks in the temporary folder, so the user's own are not touched. Folder and
        // manager are declared before the dialog, which holds a raw pointer to the manager.
        TrackManager tracks(dir.path(), BRIMLA_BASE_DIR);
        TrackMap track = TrackMap::create_new();
        track.track_id = QStringLiteral("4242");
        // The spaces around the name must be trimmed and the tags shown as text; both are checked
        // on the label below.
        track.name = QStringLiteral("  Laguna <b>Test</b> ");
        track.created = QStringLiteral("2024-01-01T00:00:00Z");
        track.map_points = {GeoPoint(36.58, -121.75), GeoPoint(36.59, -121.75), GeoPoint(36.59, -121.76)};
        tracks.add_track(track);
        QVERIFY(tracks.get_track_by_id("4242"));

        auto shown = show(s);
        QVERIFY(shown->top);
        shown->dialog->setProperty("track_manager", QVariant::fromValue<QObject *>(&tracks));
        QObject *editor = shown->editor;
        BrimlaEvent event;
        event.uri = s.uri("/api/v1/events/21");
        event.title = QStringLiteral("At the track");
        event.start_time = QStringLiteral("2027-03-01T15:00:00Z");
        event.end_time = QStringLiteral("2027-03-01T22:30:00Z");
        event.venue_id = QStringLiteral("4242");
        QMetaObject::invokeMethod(shown->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        // QML's undefined arrives as an invalid variant and its null as a null one, so both have
        // to be ruled out before the track counts as found.
        QTRY_VERIFY(editor->property("track").isValid() && !editor->property("track").isNull());
        auto *name_label = editor->property("track_name_label").value<QQuickItem *>();
        auto *location = editor->property("location_label").value<QQuickItem *>();
        auto *no_track = editor->property("no_track_label").value<QQuickItem *>();
        QCOMPARE(name_label->property("text").toString(), QStringLiteral("Laguna <b>Test</b>"));
        QCOMPARE(name_label->property("textFormat").toInt(), int(Qt::PlainText));
        // On the wide form nothing follows the colon, since the name has a label of its own.
        QCOMPARE(location->property("text").toString(), QStringLiteral("Location: "));
        QVERIFY(!no_track->isVisible());

        // A narrow form shows the name in the location label instead.
        {
            // The second harness lives in this block alone, so its window is gone before the test
            // returns to the wide one.
            RenderHarness narrow({320, 600});
            QQuickItem *form = narrow.show("import QtQuick\nimport Brimla.App\nEventEditor { width: 300; height: 560 }");
            QVERIFY(form);
            form->setProperty("track_manager", QVariant::fromValue<QObject *>(&tracks));
            form->setProperty("venue_id", "4242");
            QVERIFY(form->property("adjust_track_name").toBool());
            QCOMPARE(form->property("location_label").value<QObject *>()->property("text").toString(),
                     QStringLiteral("Location: Laguna <b>Test</b>"));
            // The label beside the outline is empty here, otherwise the name would appear twice.
            QCOMPARE(form->property("track_name_label").value<QObject *>()->property("text").toString(), QString());
        }

        // The track dialog opens with the current track selected; SAVE without a selection
        // removes it.
        QMetaObject::invokeMethod(editor, "open_track_selection");
        clock.advance(0.3);
        auto *dialog = editor->property("track_selection_dialog").value<QObject *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Track"));
        auto *browser = dialog->property("content").value<QObject *>();
        QCOMPARE(browser->property("selected_tracks_ids").toStringList(), QStringList{"4242"});
        // Empties the selection through the browser's own function, as if the user had deselected
        // the track.
        QMetaObject::invokeMethod(browser, "update_selected_tracks", Q_ARG(QVariantList, QVariantList{}));
        // This SAVE belongs to the track dialog. press() would look among the event dialog's
        // buttons and save the event instead.
        QQuickItem *save = button(dialog, "SAVE");
        QVERIFY(save);
        QTest::mouseClick(shown->h.window(), Qt::LeftButton, {}, center_of(save));
        clock.advance(0.3);
        QTRY_VERIFY(editor->property("track").isNull() || !editor->property("track").isValid());
        // The venue id has to go along with the track; left behind, it would be sent with the next
        // SAVE.
        QVERIFY(editor->property("venue_id").isNull() || !editor->property("venue_id").isValid());
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // Another event without a venue: no track, and an empty venue is sent.
        QMetaObject::invokeMethod(shown->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        // The event still names venue 4242, so opening it brings the track back. This sets up the
        // case that matters: a form with a track loaded, then reused for an event without one.
        QTRY_VERIFY(!editor->property("track").isNull());
        event.venue_id = QVariant();
        QMetaObject::invokeMethod(shown->dialog, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event)));
        clock.advance(0.6);
        QVERIFY(editor->property("track").isNull() || !editor->property("track").isValid());
        QVERIFY(no_track->isVisible());
        QCOMPARE(no_track->property("text").toString(), QStringLiteral("No track\nselected"));
        // Waits for the opening to finish, so the click on SAVE meets a dialog that is fully open.
        QTRY_VERIFY(shown->dialog->property("opened").toBool());
        press(*shown, "SAVE");
        // The toasts are joined into the failure message, so a refused update shows its reason.
        QTRY_VERIFY2(shown->top->property("updated").toList().size() == 1, qPrintable(toasts.join("; ")));
        QCOMPARE(decoded(s.last_form("PUT"), "event[venue_id]"), QString());
        // decoded() gives an empty string for a missing field too, so this line is what shows that
        // the empty venue was really sent.
        QVERIFY(s.last_form("PUT").contains("event[venue_id]"));
    }

    // The pickers open on the field's value and write their choice back in the field's form.
    void pickers_open_on_the_field()
    {
        Service s;
        auto shown = show(s);
        QVERIFY(shown->top);
        QMetaObject::invokeMethod(shown->dialog, "open_create_event_dialog", Q_ARG(QVariant, QString()));
        clock.advance(0.6);
        QObject *editor = shown->editor;
        // A date in the next year cannot be today's, so a picker that ignored the field and opened
        // on the current date would fail.
        const int next_year = QDate::currentDate().year() + 1;
        editor->setProperty("end_date", EventTimes::format_date(QDate(next_year, 12, 31)));
        QMetaObject::invokeMethod(editor, "open_date_picker", Q_ARG(QVariant, "end_date"));
        auto *date_picker = editor->property("date_picker").value<QObject *>();
        QVERIFY(date_picker);
        QCOMPARE(date_picker->property("day").toInt(), 31);
        QCOMPARE(date_picker->property("month").toInt(), 12);
        QCOMPARE(date_picker->property("year").toInt(), next_year);
        // The order is day, month, year: 2 January. Day and month differ, so swapping them would
        // show in the field.
        QMetaObject::invokeMethod(date_picker, "select", Q_ARG(QVariant, 2), Q_ARG(QVariant, 1), Q_ARG(QVariant, next_year));
        auto *ok = date_picker->findChild<QQuickItem *>("ok_button");
        QTRY_VERIFY(ok && ok->isVisible());
        QTest::mouseClick(shown->h.window(), Qt::LeftButton, {}, center_of(ok));
        QTRY_COMPARE(editor->property("end_date").toString(), EventTimes::format_date(QDate(next_year, 1, 2)));
        QTRY_VERIFY(!date_picker->property("visible").toBool());

        editor->setProperty("start_time", "07:45 PM");
        QMetaObject::invokeMethod(editor, "open_time_picker", Q_ARG(QVariant, "start_time"));
        auto *time_picker = editor->property("time_picker").value<QObject *>();
        QVERIFY(time_picker);
        // The picker counts hours from 0 to 23, so 07:45 PM opens it on 19.
        QCOMPARE(time_picker->property("hour").toInt(), 19);
        QCOMPARE(time_picker->property("minute").toInt(), 45);
        // Index 5 is minute 05, and index 0 of the other tumbler is AM. The hour is left alone, so
        // 07:45 PM becomes 07:05 AM.
        time_picker->property("minutes_tumbler").value<QObject *>()->setProperty("currentIndex", 5);
        time_picker->property("meridiem_tumbler").value<QObject *>()->setProperty("currentIndex", 0);
        auto *time_ok = time_picker->findChild<QQuickItem *>("ok_button");
        QTRY_VERIFY(time_ok && time_ok->isVisible());
        QTest::mouseClick(shown->h.window(), Qt::LeftButton, {}, center_of(time_ok));
        QTRY_COMPARE(editor->property("start_time").toString(), QStringLiteral("07:05 AM"));
    }
};

// Written out in place of QTEST_MAIN so that the zone is set before the application object exists.
// In a POSIX zone text a positive number means west of Greenwich, so EST5 is behind UTC, and with
// no second name there is no summer time.
int main(int argc, char **argv)
{
    // Five hours behind UTC, without summer time.
    qputenv("TZ", "EST5");
    tzset();
    QGuiApplication app(argc, argv);
    TestEventEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_event_editor.moc"
