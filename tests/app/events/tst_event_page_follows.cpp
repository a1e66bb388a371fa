// The event page inside the running application against the dev service follows what becomes
// of its event: an edit saved from the home tab's list retitles the page's tab, deleting the
// event there closes the tab (a later choice builds the page anew), and a join the service
// refuses (the event is gone on the service) shows the service's own message.
#include "tests/app/support/dev_app.h"
#include "service_client/brimla_records.h"
#include "uix/popup/toasts.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::find_item;

namespace {

QVariantList rows_of(QQuickItem *list)
{
    return list ? list->property("row_data").toList() : QVariantList();
}

// The user's own event titled so, from the home tab's list.
BrimlaEvent own_event(QQuickItem *list, const QString &title)
{
    for (const QVariant &row : rows_of(list)) {
        const BrimlaEvent event = row.toMap().value("event").value<BrimlaEvent>();
        if (event.title.toString() == title)
            return event;
    }
    return {};
}

void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// A shown button by its text.
QQuickItem *button_in(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = button_in(child, text))
            return found;
    return nullptr;
}

QString tab_text(QQuickItem *root, const QString &name)
{
    QQuickItem *tab = find_item(root, "tab_" + name);
    return tab ? tab->property("text").toString() : QString();
}

// The running application on the dev service, signed in as the demo racer, with its home tab's
// list of the user's own events loaded.
struct SignedIn
{
    testing::DevServices dev;
    testing::ShownApp shown; // goes before the service it talks to
    QQuickWindow *window = nullptr;
    QQuickItem *root = nullptr;
    QQuickItem *my_events = nullptr;

    bool start()
    {
        if (!dev.start(testing::DevServices::Plain) || !shown.open(dev.options(&shown.store)) || !shown.sign_in())
            return false;
        window = shown.window;
        root = shown.root;
        if (!QTest::qWaitFor([this] { return find_item(root, "home_screen") != nullptr; })
            || !QMetaObject::invokeMethod(find_item(root, "home_screen"), "open_section", Q_ARG(QVariant, QStringLiteral("MY EVENTS"))))
            return false;
        return QTest::qWaitFor([this] { return (my_events = find_item(root, "my_event_list")) && !rows_of(my_events).isEmpty(); },
                               10000);
    }
    AppMainFrame *frame() const { return shown.frame(); }
};

} // namespace

class TestEventPageFollows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void edits_retitle_and_deletion_closes_the_page()
    {
        SignedIn app;
        QVERIFY(app.start());
        QQuickItem *root = app.root;
        const BrimlaEvent event = own_event(app.my_events, "Season Finale");
        QVERIFY(!event.uri.isEmpty());

        // The event's page, as its row opens it.
        app.frame()->on_event_selected(event.uri);
        QTRY_COMPARE(tab_text(root, "EVENT"), QStringLiteral("Season Finale"));
        QQuickItem *page = find_item(root, "event_screen");
        QVERIFY(page);

        // Back home, the event is renamed in its list's edit dialog.
        click(app.window, find_item(root, "tab_HOME"));
        QTRY_VERIFY(app.my_events->isVisible());
        QVERIFY(QMetaObject::invokeMethod(app.my_events, "open_edit_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event))));
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = find_item(root, "event_editor")) && editor->isVisible());
        editor->setProperty("title", QStringLiteral("Season Finale (rain)"));
        QQuickItem *save = nullptr;
        QTRY_VERIFY((save = button_in(root, "SAVE")));
        click(app.window, save);
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(app.dev.service.data().events.value(event.event_id.toLongLong()).title, QStringLiteral("Season Finale (rain)"));
        // The page read its event again: its tab and its band carry the new title.
        QTRY_COMPARE(tab_text(root, "EVENT"), QStringLiteral("Season Finale (rain)"));
        QCOMPARE(page->property("event_name").toString(), QStringLiteral("Season Finale (rain)"));

        // Deleted from the list: the page has nothing left to show, its tab closes.
        const int tabs = app.frame()->tabs()->count();
        QVERIFY(QMetaObject::invokeMethod(app.my_events, "open_delete_event_dialog", Q_ARG(QVariant, QVariant::fromValue(event))));
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = button_in(root, "OK")));
        click(app.window, ok);
        QTRY_VERIFY(!app.dev.service.data().events.contains(event.event_id.toLongLong()));
        QTRY_COMPARE(app.frame()->tabs()->count(), tabs - 1);
        QCOMPARE(app.frame()->tabs()->index_of("EVENT"), -1);
        QTRY_VERIFY(!find_item(root, "tab_EVENT"));
        QTRY_VERIFY(!find_item(root, "event_screen"));
        QCOMPARE(app.frame()->screens_count(), 3);
        QCOMPARE(app.frame()->tabs()->name_at(app.frame()->current_index()), QStringLiteral("HOME"));

        // Another event opens its page anew.
        QTRY_VERIFY(!own_event(app.my_events, "Club Trophy").uri.isEmpty());
        app.frame()->on_event_selected(own_event(app.my_events, "Club Trophy").uri);
        QTRY_COMPARE(tab_text(root, "EVENT"), QStringLiteral("Club Trophy"));
        QTRY_VERIFY(find_item(root, "event_screen") && find_item(root, "event_screen")->isVisible());
        QCOMPARE(app.frame()->tabs()->name_at(app.frame()->current_index()), QStringLiteral("EVENT"));
    }

    void a_refused_join_shows_the_service_message()
    {
        SignedIn app;
        QVERIFY(app.start());
        QQuickItem *root = app.root;
        const BrimlaEvent event = own_event(app.my_events, "Club Trophy");
        QVERIFY(!event.uri.isEmpty());
        app.frame()->on_event_selected(event.uri);
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = find_item(root, "event_screen")) && page->isVisible());
        // The page has slid into the window.
        QTRY_COMPARE(page->mapToScene(QPointF(0, 0)).x(), 0.0);
        QObject *controller = page->property("controller").value<QObject *>();
        QVERIFY(controller);
        QTRY_VERIFY(!controller->property("user_devices_list").toList().isEmpty());

        // The event goes away on the service (another of the user's clients deleted it).
        app.dev.service.data().events.remove(event.event_id.toLongLong());
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click(app.window, find_item(root, "join_event_button"));
        QQuickItem *editor = find_item(root, "join_editor");
        QTRY_VERIFY(editor && editor->isVisible());
        editor->setProperty("selected_user_device", controller->property("user_devices_list").toList().first());
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = button_in(root, "ADD DEVICE")));
        click(app.window, add);
        // The service answered 404 with its reason: the user reads it, the dialog stays.
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Error: not found"));
        QVERIFY(editor->isVisible());
    }
};

QTEST_MAIN(TestEventPageFollows)
#include "tst_event_page_follows.moc"
