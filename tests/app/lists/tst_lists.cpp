// The list base and its rows, shown in a real window: page reads against the in-process dev
// service (real network on loopback), the notices and the spinner, paging, dropped answers of
// an earlier reload, the rows' hover and touch reveals, their selections and the escaped
// delete confirmation. Timers run on a hand-driven clock.
#include "app/lists/editable_row_base.h"
#include "app/lists/list_pager.h"
#include "core/connection/brimla_connection.h"
#include "core/timing/clock.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "uix/behaviors/hover_manager.h"
#include "uix/testing/render_harness.h"

#include <QQuickStyle>
#include <QTextDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::testing;

namespace {

// A signed-in connection of a dev service user.
struct Service
{
    dev::DevService service;
    std::unique_ptr<BrimlaConnection> connection;

    explicit Service(qint64 user_id = 1)
    {
        service.listen();
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        const BrimlaToken token{service.issue_token(user_id), QStringLiteral("Bearer"), 1700000000};
        connection = std::make_unique<BrimlaConnection>(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount{},
                                                        nullptr);
    }
    ~Service() { unregister_brimla_application(); }
    QString uri(const QString &path) const { return service.base_url() + path; }
};

// A list of events as the screens build theirs: ListViewBase with EventViewItem rows, fed by a
// ListPager; `manager` records what the rows select.
const QByteArray EVENT_LIST = R"(
import QtQuick
import Brimla.App
Item {
    id: top
    width: 400; height: 600
    property alias list: list
    property alias pager: pager
    property var events: []
    property var log: []
    function event_selected(uri) { top.log = top.log.concat(["event " + uri]) }
    ListViewBase {
        id: list
        objectName: "list"
        anchors.fill: parent
        _recycleview_viewclass: "EventViewItem"
        _recycleview_viewclass_height: 90
        _empty_list_notice: "No events"
        show_empty_list_notice: top.events.length === 0 && list.loading === false
        more_content_to_load: pager.next_uri.length > 0
        onReload_requested: top.reload(top.first_uri)
        onLoad_more_requested: { list.loading = true; pager.load_more() }
    }
    property string first_uri: ""
    function reload(uri) {
        top.first_uri = uri
        list.loading = true
        top.events = []
        list.row_data = []
        pager.reload(uri)
    }
    ListPager {
        id: pager
        resource: "events"
        onPage_loaded: function(generation, records, next_uri, first_page) {
            list.loading = false
            const rows = []
            for (let i = 0; i < records.length; ++i)
                rows.push({"parent_manager": top, "event": records[i], "title": String(records[i].title),
                           "editable": false})
            top.events = top.events.concat(records)
            list.row_data = list.row_data.concat(rows)
        }
        onPage_failed: function(generation, kind, result) {
            list.loading = false
            list.loading_error = true
        }
    }
}
)";

// One editable event row at x 15 (a list's left inner margin) and a manager that records
// what the row asks of it.
const QByteArray EVENT_ROW = R"(
import QtQuick
import Brimla.App
Item {
    id: top
    width: 400; height: 200
    property var log: []
    property alias row: row
    function add(text) { top.log = top.log.concat([text]) }
    function event_selected(uri) { add("event " + uri) }
    function user_selected(uri) { add("user " + uri) }
    function venue_selected(uri) { add("venue " + uri) }
    function open_edit_event_dialog(event) { add("edit " + event.uri) }
    function open_delete_event_dialog(event) { add("delete " + event.uri) }
    EventViewItem {
        id: row
        objectName: "row"
        x: 15; y: 20; width: 370; height: 90
        parent_manager: top
        event: ({"uri": "E1", "user_uri": "U1", "venue_uri": "V1"})
        title: "Club Race Day"
    }
}
)";

QQuickItem *find(QObject *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

// Items of that name in the visual tree (list rows are not QObject children of the list).
QList<QQuickItem *> items_named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << items_named(child, name);
    return found;
}

QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

    ManualClock clock;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle("Material");
        Clock::set_default_clock(&clock);
    }
    void cleanupTestCase() { Clock::set_default_clock(nullptr); }

    // A second reload while the first read is out: only the second one's page arrives.
    void pager_drops_answers_of_an_earlier_reload()
    {
        Service s;
        ListPager pager;
        pager.set_brimla_connection(s.connection.get());
        pager.set_resource("eventdevices");
        QSignalSpy pages(&pager, &ListPager::page_loaded);
        QVERIFY(pager.reload(s.uri("/api/v1/events/1/devices")));
        QVERIFY(pager.reload(s.uri("/api/v1/events/2/devices")));
        QTRY_COMPARE(pages.size(), 1);
        QTest::qWait(200); // the first answer has arrived by now too, and was dropped
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0][0].toInt(), pager.generation());
        const QVariantList records = pages[0][1].toList();
        QVERIFY(!records.isEmpty());
        for (const QVariant &record : records)
            QCOMPARE(record.value<BrimlaEventDevice>().event_uri.toString(), s.uri("/api/v1/events/2"));
        QCOMPARE(s.service.requests().size(), 2);
    }

    void pager_without_connection_or_address_asks_nothing()
    {
        Service s;
        ListPager pager;
        QVERIFY(!pager.reload(s.uri("/api/v1/events")));
        pager.set_brimla_connection(s.connection.get());
        QVERIFY(!pager.reload(QString()));
        QVERIFY(!pager.load_more());
        QCOMPARE(s.service.requests().size(), 0);
    }

    // Notices and spinner through a list's life: nothing before the first request, the spinner
    // alone while it is out, the empty notice after an empty page, the error text after a
    // failure (also over rows already shown), cleared by the next request.
    // Rows named by type: every fill gets its rows, also after a garbage collection between two
    // fills (the row component made from the name stays the list's).
    void rows_of_a_named_type_survive_a_garbage_collection()
    {
        RenderHarness h({400, 600});
        QQuickItem *top = h.show(R"(
import QtQuick
import Brimla.App
Item {
    id: top
    width: 400; height: 600
    property alias list: list
    function fill(prefix) {
        const rows = []
        for (let i = 0; i < 3; ++i)
            rows.push({"parent_manager": top, "event": {"uri": prefix + i}, "title": prefix + i, "editable": false})
        list.row_data = rows
    }
    ListViewBase {
        id: list
        anchors.fill: parent
        _recycleview_viewclass: "EventViewItem"
        _recycleview_viewclass_height: 90
    }
}
)");
        QVERIFY2(top, qPrintable(h.errors().join("\n")));
        auto titles = [&]() {
            QStringList shown;
            for (QQuickItem *label : items_named(top, "title_label"))
                shown << label->property("text").toString();
            shown.sort();
            return shown;
        };
        QMetaObject::invokeMethod(top, "fill", Q_ARG(QVariant, QStringLiteral("A")));
        QTRY_COMPARE(titles(), (QStringList{"A0", "A1", "A2"}));
        // An empty list lets go of its rows (and their loaders' hold on the component).
        top->property("list").value<QObject *>()->setProperty("row_data", QVariantList{});
        QTRY_VERIFY(titles().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        h.engine()->collectGarbage();
        QMetaObject::invokeMethod(top, "fill", Q_ARG(QVariant, QStringLiteral("B")));
        QTRY_COMPARE(titles(), (QStringList{"B0", "B1", "B2"}));
        // The list's padding places the rows: 15 from the left, 10 below the top.
        QQuickItem *view = find(top, "list_items_recycleview");
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
        QVERIFY(first);
        QCOMPARE(first->width(), view->width());
        QCOMPARE(first->height(), 90.0);
        QCOMPARE(RenderHarness::item_rect(items_named(first, "primary_display_layer").value(0)).topLeft(),
                 QPoint(15, 10));
    }

    void notices_follow_the_reads()
    {
        Service s;
        RenderHarness h({400, 600});
        QQuickItem *top = h.show(EVENT_LIST);
        QVERIFY2(top, qPrintable(h.errors().join("\n")));
        top->findChild<QObject *>("list");
        auto *pager = top->property("pager").value<ListPager *>();
        pager->set_brimla_connection(s.connection.get());
        QQuickItem *notice = find(top, "list_notice");
        QQuickItem *spinner = find(top, "list_spinner");
        QVERIFY(notice && spinner);

        QCOMPARE(notice->opacity(), 0.0);
        QCOMPARE(spinner->property("spinning").toBool(), false);

        // A user without events: the spinner while the read is out, then "No events".
        const qint64 lonely = s.service.add_account("lonely@brimla.dev", "pw", "lonely");
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri(QStringLiteral("/api/v1/users/%1/events").arg(lonely))));
        QCOMPARE(spinner->property("spinning").toBool(), true);
        QCOMPARE(notice->opacity(), 0.0);
        QTRY_COMPARE(notice->opacity(), 1.0);
        QCOMPARE(notice->property("text").toString(), QStringLiteral("No events"));
        QCOMPARE(spinner->property("spinning").toBool(), false);

        // Rows, then a failed read of the next page: the error text over the rows.
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri("/api/v1/events?per_page=5")));
        QTRY_COMPARE(top->property("events").toList().size(), 5);
        QCOMPARE(notice->opacity(), 0.0);
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri("/api/v1/no-such-list")));
        QTRY_COMPARE(notice->opacity(), 1.0);
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Oops! Something went wrong...\nPull down to refresh and try again"));
        QCOMPARE(spinner->property("spinning").toBool(), false);

        // The next request clears the error.
        QObject *list = top->findChild<QObject *>("list");
        list->setProperty("loading", true);
        QCOMPARE(list->property("loading_error").toBool(), false);
    }

    // After a failed read, pulling the list down past 100 dp and letting go reads the first
    // page again, which clears the error.
    void pulling_down_reloads_after_a_failure()
    {
        Service s;
        RenderHarness h({400, 600});
        QQuickItem *top = h.show(EVENT_LIST);
        QVERIFY(top);
        auto *pager = top->property("pager").value<ListPager *>();
        pager->set_brimla_connection(s.connection.get());
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri("/api/v1/no-such-list")));
        QObject *list = top->findChild<QObject *>("list");
        QTRY_VERIFY(list->property("loading_error").toBool());
        top->setProperty("first_uri", s.uri("/api/v1/events?per_page=5"));

        QPoint at(200, 100);
        QTest::mousePress(h.window(), Qt::LeftButton, {}, at);
        for (int i = 0; i < 30; ++i) {
            at += QPoint(0, 15);
            QTest::mouseMove(h.window(), at);
            QTest::qWait(5);
        }
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(top->property("events").toList().size(), 5);
        QCOMPARE(list->property("loading_error").toBool(), false);
        QCOMPARE(find(top, "list_notice")->opacity(), 0.0);
    }

    // Scrolling to the end asks for the next page, which is appended below the rows shown.
    void scrolling_to_the_end_loads_the_next_page()
    {
        Service s;
        RenderHarness h({400, 600});
        QQuickItem *top = h.show(EVENT_LIST);
        QVERIFY(top);
        auto *pager = top->property("pager").value<ListPager *>();
        pager->set_brimla_connection(s.connection.get());
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri("/api/v1/events?per_page=8")));
        QTRY_COMPARE(top->property("events").toList().size(), 8);
        const QString first_title = top->property("events").toList()[0].value<BrimlaEvent>().title.toString();

        auto *view = find(top, "list_items_recycleview");
        QVERIFY(view);
        QTRY_VERIFY(view->property("contentHeight").toDouble() > view->height());
        view->setProperty("contentY", view->property("contentHeight").toDouble() - view->height());
        clock.advance(0.2);
        QTRY_COMPARE(top->property("events").toList().size(), 16);
        QCOMPARE(top->property("events").toList()[0].value<BrimlaEvent>().title.toString(), first_title);
        const auto requests = s.service.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[1].query.contains("page") || requests[1].query.contains("start"));
    }

    // Rows from the list's data: the title is plain text, a tap selects the event on the
    // manager.
    void event_row_shows_plain_title_and_selects()
    {
        Service s;
        RenderHarness h({400, 600});
        QQuickItem *top = h.show(EVENT_LIST);
        QVERIFY(top);
        auto *pager = top->property("pager").value<ListPager *>();
        pager->set_brimla_connection(s.connection.get());
        for (dev::DevEvent &event : s.service.data().events)
            event.title = QStringLiteral("[b]Bold[/b] <i>race</i> %1").arg(event.id);
        QMetaObject::invokeMethod(top, "reload", Q_ARG(QVariant, s.uri("/api/v1/events?per_page=5")));
        QTRY_COMPARE(top->property("events").toList().size(), 5);
        clock.advance(0.1);
        if (qEnvironmentVariableIsSet("DBG")) {
            std::function<void(QQuickItem*, int)> dump = [&](QQuickItem *i, int d) {
                qDebug() << QString(d, ' ') << i->metaObject()->className() << i->objectName() << i->width() << i->height();
                for (auto *c : i->childItems()) dump(c, d + 1);
            };
            dump(top, 0);
        }
        QTRY_VERIFY(!items_named(top, "title_label").isEmpty());
        QStringList titles;
        QQuickItem *hit = nullptr;
        for (QQuickItem *label : items_named(top, "title_label")) {
            titles << label->property("text").toString();
            if (label->property("text").toString().startsWith("[b]"))
                hit = label;
        }
        QVERIFY2(hit, qPrintable(titles.join(" | ")));
        QCOMPARE(hit->property("textFormat").toInt(), int(Qt::PlainText));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(hit));
        clock.advance(0.5);
        QTRY_COMPARE(top->property("log").toStringList().size(), 1);
        QVERIFY(top->property("log").toStringList()[0].startsWith("event " + s.uri("/api/v1/events/")));
    }

    // Desktop hover: 0.5 s reveals nothing, 0.6 s slides the front layer to -W, leaving
    // slides it back within 0.25 s.
    void hover_reveals_after_0_6_s()
    {
        RenderHarness h({400, 200});
        HoverManager manager(1.0 / 30.0, nullptr, &clock);
        manager.register_window(h.window());
        QQuickItem *top = h.show(EVENT_ROW);
        QVERIFY2(top, qPrintable(h.errors().join("\n")));
        auto *row = qobject_cast<EditableRowBase *>(find(top, "row"));
        QVERIFY(row);
        QCOMPARE(row->front_x(), 15.0);
        QTest::mouseMove(h.window(), QPoint(200, 60));
        clock.advance(0.05); // the hover manager delivers the enter within this
        clock.advance(0.5);
        QCOMPARE(row->front_x(), 15.0);
        clock.advance(0.1);
        clock.advance_in_steps(0.5, 1.0 / 60.0);
        QCOMPARE(row->front_x(), -80.0);
        QVERIFY(row->revealed());
        // the front layer sits at -W in the list's coordinates
        QCOMPARE(find(top, "primary_display_layer")->x(), -95.0);

        QTest::mouseMove(h.window(), QPoint(200, 190));
        clock.advance_in_steps(0.3, 1.0 / 60.0);
        QCOMPARE(row->front_x(), 15.0);
        manager.unregister_window();
    }

    // Touch gestures on the front layer, by their press time and horizontal drag: what the row
    // selects, whether the buttons are revealed on release, and 3.0 s later.
    void touch_gestures_data()
    {
        QTest::addColumn<double>("hold");
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("tap") << 0.1 << 0 << true << false;
        QTest::newRow("long press") << 0.6 << 0 << false << true;
        QTest::newRow("drag 15 left") << 0.1 << -15 << false << false;
        QTest::newRow("drag 25 left") << 0.1 << -25 << false << true;
        QTest::newRow("drag 40 right") << 0.1 << 40 << false << false;
    }
    void touch_gestures()
    {
        QFETCH(double, hold);
        QFETCH(int, drag);
        QFETCH(bool, selects);
        QFETCH(bool, revealed);
        RenderHarness h({400, 200});
        QQuickItem *top = h.show(EVENT_ROW);
        QVERIFY(top);
        auto *row = qobject_cast<EditableRowBase *>(find(top, "row"));
        row->set_touch_mode(true);
        const QPoint start(250, 65);
        QTest::mousePress(h.window(), Qt::LeftButton, {}, start);
        clock.advance(hold);
        double lowest = row->front_x(), highest = row->front_x();
        const int steps = 5;
        for (int i = 1; i <= steps && drag != 0; ++i) {
            QTest::mouseMove(h.window(), start + QPoint(drag * i / steps, 0));
            lowest = qMin(lowest, row->front_x());
            highest = qMax(highest, row->front_x());
        }
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, start + QPoint(drag, 0));
        clock.advance_in_steps(0.5, 1.0 / 60.0);
        QCOMPARE(top->property("log").toStringList(), selects ? QStringList{"event E1"} : QStringList{});
        QCOMPARE(row->revealed(), revealed);
        if (revealed)
            QCOMPARE(row->front_x(), -80.0);
        // never right of rest, never beyond -W
        QVERIFY(highest <= 15.0);
        QVERIFY(lowest >= -80.0);
        clock.advance_in_steps(3.0, 1.0 / 60.0);
        QCOMPARE(row->front_x(), 15.0);
    }

    // Revealed buttons call the manager's dialogs with the row's event; a row that is not
    // editable never reveals and its buttons are disabled.
    void back_buttons_and_non_editable_rows()
    {
        RenderHarness h({400, 200});
        QQuickItem *top = h.show(EVENT_ROW);
        QVERIFY(top);
        auto *row = qobject_cast<EditableRowBase *>(find(top, "row"));
        row->_show_management_buttons();
        clock.advance_in_steps(0.5, 1.0 / 60.0);
        for (const char *name : {"edit_button", "delete_button"}) {
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(find(top, name)));
            clock.advance(0.5);
        }
        QTRY_COMPARE(top->property("log").toStringList(), (QStringList{"edit E1", "delete E1"}));

        row->_hide_management_buttons(false);
        row->set_editable(false);
        row->set_touch_mode(true);
        QVERIFY(!find(top, "secondary_display_layer")->isEnabled());
        row->on_hover_enter();
        QTest::mousePress(h.window(), Qt::LeftButton, {}, QPoint(250, 65));
        clock.advance(1.0);
        QTest::mouseMove(h.window(), QPoint(200, 65));
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QPoint(200, 65));
        clock.advance(1.0);
        QCOMPARE(row->front_x(), 15.0);
    }

    // The avatar selects the owner; the track outline selects the venue only with a track.
    void event_row_avatar_and_track()
    {
        RenderHarness h({400, 200});
        QQuickItem *top = h.show(EVENT_ROW);
        QVERIFY(top);
        QQuickItem *track = find(top, "track_view");
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(track));
        clock.advance(0.5);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(find(top, "avatar")));
        clock.advance(0.5);
        find(top, "row")->setProperty("track", QVariant::fromValue(QVariantMap{{"name", "T"}}));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(track));
        clock.advance(0.5);
        QTRY_COMPARE(top->property("log").toStringList(), (QStringList{"user U1", "venue V1"}));
    }

    // A name from the service shows in the confirmation as typed, markup included; OK
    // answers true and closes the dialog.
    void delete_confirmation_escapes_the_name()
    {
        RenderHarness h({600, 400});
        QQuickItem *top = h.show(R"(
import QtQuick
import Brimla.App
Item {
    id: top
    anchors.fill: parent
    property var answers: []
    property var dialog: null
    function ask(name) {
        top.dialog = ListDialogs.confirm_delete(name, function(ok) { top.answers = top.answers.concat([ok]) })
    }
}
)");
        QVERIFY(top);
        const QString name = QStringLiteral("[b]Team[/b] <i>x</i> & [color=ff0000]red[/color]");
        QMetaObject::invokeMethod(top, "ask", Q_ARG(QVariant, name));
        clock.advance(0.5);
        auto *dialog = top->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Confirm"));
        auto *message = dialog->property("content").value<QObject *>();
        QVERIFY(message);
        QTextDocument shown;
        shown.setHtml(message->property("text").toString());
        QCOMPARE(shown.toPlainText(), "Delete " + name + "?");

        const QVariantList buttons = dialog->property("buttons").toList();
        QCOMPARE(buttons.size(), 2);
        auto *ok = buttons[1].value<QQuickItem *>();
        QVERIFY(ok);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(ok));
        clock.advance(0.5);
        QTRY_COMPARE(top->property("answers").toList(), QVariantList{true});
    }

    // The live list's tree connector: a header draws it over its lower half, a device row
    // over its full height, the event's last device row over its upper half.
    void live_rows_draw_the_connector_data()
    {
        QTest::addColumn<bool>("is_event");
        QTest::addColumn<bool>("last");
        QTest::addColumn<double>("top_fraction"); // from the row's top, item coordinates
        QTest::addColumn<double>("bottom_fraction");
        QTest::newRow("header") << true << false << 0.5 << 1.0;
        QTest::newRow("device") << false << false << 0.0 << 1.0;
        QTest::newRow("last device") << false << true << 0.0 << 0.5;
    }
    void live_rows_draw_the_connector()
    {
        QFETCH(bool, is_event);
        QFETCH(bool, last);
        QFETCH(double, top_fraction);
        QFETCH(double, bottom_fraction);
        RenderHarness h({400, 200});
        QQuickItem *top = h.show(QStringLiteral(R"(
import QtQuick
import Brimla.App
Item {
    anchors.fill: parent
    property var log: []
    function event_selected(uri) { log = log.concat(["event " + uri]) }
    function eventdevice_selected(uri) { log = log.concat(["eventdevice " + uri]) }
    LiveEventViewItem {
        objectName: "row"
        x: 15; y: 20; width: 370
        height: implicitHeight
        parent_manager: parent
        is_event: %1
        _last_eventdevice_in_list: %2
        title: "<b>Kart 7</b>"
        eventdevice: ({"uri": "ED7", "event_uri": "E1", "user_uri": "U1"})
    }
}
)").arg(is_event ? "true" : "false", last ? "true" : "false").toUtf8());
        QVERIFY(top);
        QQuickItem *row = find(top, "row");
        QCOMPARE(row->height(), is_event ? 85.0 : 55.0);
        QQuickItem *bar = find(top, "connector_vertical");
        QCOMPARE(bar->x(), 39.0);
        QCOMPARE(bar->y(), top_fraction * row->height());
        QCOMPARE(bar->y() + bar->height(), bottom_fraction * row->height());
        if (!is_event) {
            // a device row's connector shows in the strip left of its front layer
            const QImage shot = h.grab_window();
            const QRect rect = RenderHarness::item_rect(row);
            const QRect strip(rect.x() + 39, rect.y(), 2, rect.height());
            const QRect drawn = RenderHarness::color_bounds(shot.copy(strip), QColor("#363636"), 4);
            QVERIFY(!drawn.isEmpty());
            QVERIFY2(qAbs(drawn.top() - top_fraction * rect.height()) <= 2, qPrintable(QString::number(drawn.top())));
            QVERIFY2(qAbs(drawn.bottom() + 1 - bottom_fraction * rect.height()) <= 2,
                     qPrintable(QString::number(drawn.bottom())));
        }
        QCOMPARE(find(top, "title_label")->property("text").toString(), QStringLiteral("<b>Kart 7</b>"));
        QCOMPARE(find(top, "title_label")->property("textFormat").toInt(), int(Qt::PlainText));

        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(find(top, "title_label")));
        clock.advance(0.5);
        QTRY_COMPARE(top->property("log").toStringList(),
                     QStringList{is_event ? QStringLiteral("event E1") : QStringLiteral("eventdevice ED7")});
    }

    // A device row that is not interactive: no chevron, and a tap selects nothing.
    void device_row_interactive_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("interactive") << true;
        QTest::newRow("not interactive") << false;
    }
    void device_row_interactive()
    {
        QFETCH(bool, interactive);
        RenderHarness h({400, 200});
        QQuickItem *top = h.show(QStringLiteral(R"(
import QtQuick
import Brimla.App
Item {
    anchors.fill: parent
    property var log: []
    function eventdevice_selected(uri) { log = log.concat(["eventdevice " + uri]) }
    DeviceViewItem {
        objectName: "row"
        x: 15; y: 20; width: 370; height: 50
        parent_manager: parent
        interactive: %1
        private_: true
        eventdevice: ({"uri": "ED3", "name": "Bench Logger"})
    }
}
)").arg(interactive ? "true" : "false").toUtf8());
        QVERIFY(top);
        QCOMPARE(find(top, "name_label")->property("text").toString(), QStringLiteral("Bench Logger"));
        QCOMPARE(find(top, "private_badge")->opacity(), 1.0);
        QQuickItem *chevron = find(top, "chevron");
        QCOMPARE(chevron->property("icon").toString(), interactive ? QStringLiteral("chevron-right") : QString());
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(find(top, "name_label")));
        clock.advance(0.5);
        QTest::qWait(50);
        QCOMPARE(top->property("log").toStringList(), interactive ? QStringList{"eventdevice ED3"} : QStringList{});
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
