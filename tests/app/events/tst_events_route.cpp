// The whole application against the dev service, driven as a person does: sign in, open the
// Events tab (Live, Recent, Upcoming), choose an event, see its competitors, join it with a
// device (a taken competitor number refused first), fail to withdraw an entry that is already
// gone, and choose a competitor, which opens the dashboard with that device's laps listed.
// Each step is kept as a screenshot (route_*.png in the test's build folder).
#include "tests/app/support/dev_app.h"
#include "dashboard/screen/dashboard_screen.h"
#include "uix/popup/toasts.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::find_item;

namespace {
QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

int row_count(QQuickItem *list)
{
    return list ? list->property("row_data").toList().size() : -1;
}

QStringList row_titles(QQuickItem *list)
{
    QStringList titles;
    for (const QVariant &row : list->property("row_data").toList())
        titles << row.toMap().value("title").toString();
    return titles;
}

bool row_data_editable(QQuickItem *list)
{
    const QVariantList rows = list->property("row_data").toList();
    return !rows.isEmpty() && rows.first().toMap().value("editable").toBool();
}

// The row widget at an index of a list (scrolled into view).
QQuickItem *row_at(QQuickItem *list, int index)
{
    QQuickItem *view = find_item(list, "list_items_recycleview");
    if (!view)
        return nullptr;
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
    QQuickItem *row = nullptr;
    for (int i = 0; i < 50 && !row; ++i) {
        QTest::qWait(20);
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    }
    return row;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, center_of(item));
}

// A shown button (or menu row) by its text.
QQuickItem *button_in(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property("text").toString() == text && (item->inherits("QQuickAbstractButton")
                                                      || item->metaObject()->indexOfSignal("release()") >= 0))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = button_in(child, text))
            return found;
    return nullptr;
}

void shot(QQuickWindow *window, const QString &name)
{
    QTest::qWait(350);
    QVERIFY(window->grabWindow().save(QStringLiteral("route_%1.png").arg(name)));
}
} // namespace

class TestEventsRoute : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void from_the_events_tab_to_the_dashboard()
    {
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed));
        dev::DevService &service = dev.service;
        dev::LiveTelemetryServer &live = dev.live;
        // Two cars of the live event on track.
        live.start_stream(2, 4);
        // Service texts with markup characters stay text: a competitor of the live event.
        service.data().eventdevices[3].name = QStringLiteral("[b]Civic[/b] <i>Type R</i>");

        MemoryKeyStore store;
        Application application(dev.options(&store));
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *root = window->contentItem();
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);

        // Sign in.
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY(application.frame()->signed_in());
        // The sign-in dialog has faded out (it takes the clicks while it shows).
        QTRY_VERIFY(!find_item(root, "login_content") || !find_item(root, "login_content")->isVisible());
        shot(window, "1_signed_in");

        // The home tab lists the user's own events, editable, with "Create Event" and its dialog.
        QTRY_VERIFY(find_item(root, "home_screen"));
        QVERIFY(QMetaObject::invokeMethod(find_item(root, "home_screen"), "open_section", Q_ARG(QVariant, QStringLiteral("MY EVENTS"))));
        QQuickItem *my_events = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((my_events = find_item(root, "my_event_list")) && row_count(my_events) > 0, 10000);
        QVERIFY2(row_titles(my_events).contains("Club Race Day"), qPrintable(row_titles(my_events).join(", ")));
        QVERIFY(row_data_editable(my_events));
        QQuickItem *create = nullptr;
        QTRY_VERIFY((create = my_events->property("create_button").value<QQuickItem *>()) && create->isVisible());
        click(window, create);
        QQuickItem *event_editor = nullptr;
        QTRY_VERIFY((event_editor = find_item(root, "event_editor")) && event_editor->isVisible());
        shot(window, "1b_create_event");
        click(window, button_in(root, "CANCEL"));
        QTRY_VERIFY(!event_editor->isVisible());

        // The Events tab: the Live page groups the two streaming cars under their event.
        QTRY_VERIFY(find_item(root, "tab_EVENTS"));
        click(window, find_item(root, "tab_EVENTS"));
        QQuickItem *events = nullptr;
        QTRY_VERIFY((events = find_item(root, "events_screen")));
        QQuickItem *live_list = find_item(events, "live_event_list");
        QTRY_COMPARE_WITH_TIMEOUT(row_count(live_list), 3, 15000);
        QCOMPARE(row_titles(live_list), (QStringList{"Club Race Day", "Miata MX-5", "GT86 Team Car"}));
        QCOMPARE(events->property("current_screen").toString(), QStringLiteral("live"));
        QVERIFY(live_list->isVisible());
        shot(window, "2_events_live");
        // The tab bar keeps its labels above the page.
        QVERIFY(find_item(root, "tab_EVENTS") && find_item(root, "tab_HOME"));
        QVERIFY(find_item(root, "tab_bar")->height() > 40);
        QVERIFY(events->mapToScene(QPointF(0, 0)).y() >= find_item(root, "tab_bar")->height());

        // Recent and Upcoming, split at the moment the tab was built.
        click(window, find_item(events, "events_recent_button"));
        QCOMPARE(events->property("current_screen").toString(), QStringLiteral("recent"));
        QQuickItem *recent = find_item(events, "recent_event_list");
        QTRY_VERIFY(row_count(recent) > 0);
        QCOMPARE(row_titles(recent).first(), QStringLiteral("Club Race Day"));
        QVERIFY(!row_titles(recent).contains("Midweek Practice"));
        // Rows shown: no notice over them.
        QTRY_COMPARE(find_item(recent, "list_notice")->opacity(), 0.0);
        QVERIFY(!recent->property("show_empty_list_notice").toBool());
        shot(window, "3_events_recent");
        click(window, find_item(events, "events_upcoming_button"));
        QQuickItem *upcoming = find_item(events, "upcoming_event_list");
        QTRY_VERIFY(row_count(upcoming) > 0);
        QVERIFY(row_titles(upcoming).contains("Midweek Practice"));
        QVERIFY(!row_titles(upcoming).contains("Club Race Day"));
        shot(window, "4_events_upcoming");

        // The live event from the Recent page: its page with the competitors.
        click(window, find_item(events, "events_recent_button"));
        QTest::qWait(200);
        QQuickItem *first_event = row_at(recent, 0);
        QVERIFY(first_event);
        click(window, find_item(first_event, "title_label"));
        QQuickItem *event_screen = nullptr;
        QTRY_VERIFY((event_screen = find_item(root, "event_screen")) && event_screen->isVisible());
        QTRY_COMPARE(event_screen->property("event_name").toString(), QStringLiteral("Club Race Day"));
        QTRY_COMPARE(find_item(root, "tab_EVENT")->property("text").toString(), QStringLiteral("Club Race Day"));
        QQuickItem *competitors = find_item(event_screen, "competitors_list");
        QTRY_COMPARE(row_count(competitors), 6);
        QTRY_VERIFY(!competitors->property("loading").toBool());
        // The entry's name is shown as text.
        QQuickItem *civic = row_at(competitors, 2);
        QVERIFY(civic);
        QCOMPARE(find_item(civic, "name_label")->property("text").toString(), QStringLiteral("[b]Civic[/b] <i>Type R</i>"));
        shot(window, "5_event_page");

        // Join with the spare logger: the taken number 41 is refused by the service.
        click(window, find_item(event_screen, "join_event_button"));
        QQuickItem *editor = find_item(root, "join_editor");
        QTRY_VERIFY(editor && editor->isVisible());
        QTest::qWait(300);
        click(window, find_item(editor, "choose_device_button"));
        QQuickItem *menu_row = nullptr;
        QTRY_VERIFY((menu_row = button_in(root, "Bench Logger")));
        QTest::qWait(300);
        click(window, menu_row);
        QTRY_COMPARE(find_item(editor, "selected_device_label")->property("text").toString(), QStringLiteral("Bench Logger"));
        QQuickItem *number = find_item(editor, "comp_number_field");
        number->forceActiveFocus();
        for (const char c : {'4', '1'})
            QTest::keyClick(window, c);
        shot(window, "6_join_dialog");
        click(window, button_in(root, "ADD DEVICE"));
        QTRY_VERIFY(!toasts.isEmpty() && toasts.last().first().toString().startsWith("Error: comp_number"));
        QVERIFY(editor->isVisible());
        // A free number: the entry joins, the dialog closes and the list shows it.
        number->setProperty("text", "");
        number->forceActiveFocus();
        for (const char c : {'B', '3'})
            QTest::keyClick(window, c);
        click(window, button_in(root, "ADD DEVICE"));
        QTRY_COMPARE(row_count(competitors), 7);
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(row_titles(competitors).size(), 7);

        // Withdrawing an entry that has gone meanwhile fails: its toast, the list unchanged.
        const QVariantMap own = competitors->property("row_data").toList().at(6).toMap();
        QVERIFY(own.value("editable").toBool());
        const QVariant joined = own.value("eventdevice");
        QCOMPARE(joined.value<BrimlaEventDevice>().name.toString(), QStringLiteral("Bench Logger"));
        QCOMPARE(joined.value<BrimlaEventDevice>().comp_number.toString(), QStringLiteral("B3"));
        service.data().eventdevices.remove(joined.value<BrimlaEventDevice>().eventdevice_id.toLongLong());
        // The row's delete button asks the screen for the confirmation.
        QMetaObject::invokeMethod(event_screen, "open_delete_device_dialog", Q_ARG(QVariant, joined));
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = button_in(root, "OK")));
        QTest::qWait(300);
        shot(window, "7_withdraw_confirm");
        const qsizetype before = toasts.size();
        click(window, ok);
        QTRY_COMPARE(toasts.size(), before + 1);
        QVERIFY2(toasts.last().first().toString().startsWith("Error: "), qPrintable(toasts.last().first().toString()));
        QCOMPARE(toasts.last().at(1).toDouble(), 5.0);
        QTest::qWait(300);
        QCOMPARE(row_count(competitors), 7);

        // A competitor opens the dashboard with that device's laps listed.
        QQuickItem *miata = row_at(competitors, 0);
        QVERIFY(miata);
        click(window, find_item(miata, "name_label"));
        DashboardScreen *dashboard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dashboard = qobject_cast<DashboardScreen *>(find_item(root, "dashboard_screen"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->listed_count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dashboard->laps_view() && dashboard->laps_view()->rows_model()->rowCount() >= 12, 10000);
        QCOMPARE(application.frame()->selected_eventdevice_uri(), service.base_url() + "/api/v1/eventdevices/1");
        shot(window, "8_dashboard");

        // The cars stop: the Live page empties without a request and shows its notice.
        live.end_stream(1);
        live.end_stream(2);
        click(window, find_item(root, "tab_EVENTS"));
        click(window, find_item(events, "events_live_button"));
        QTRY_COMPARE_WITH_TIMEOUT(row_count(live_list), 0, 15000);
        QQuickItem *notice = find_item(live_list, "list_notice");
        QCOMPARE(notice->property("text").toString(), QStringLiteral("No live events"));
        QTRY_COMPARE(notice->opacity(), 1.0);
        shot(window, "9_no_live_events");
    }
};

QTEST_MAIN(TestEventsRoute)
#include "tst_events_route.moc"
