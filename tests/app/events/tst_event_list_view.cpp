// A list of the user's own events in a window against the dev service, used as a person does:
// "Create Event", SAVE, and the list reloads and the new event is selected; a delete
// confirmed, whose confirmation shows the event's title as text.
#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_data.h"
#include "tools/dev_service/dev_service.h"
#include "uix/testing/render_harness.h"

#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::testing;

namespace {
// The alias lets the test reach the list with top->property("list"). The handler collects the
// selected addresses by assigning a new array from concat, so the test can check both how many
// selections came and which one was first.
const QByteArray LIST = R"(
import QtQuick
import Brimla.App
Item {
    id: top
    anchors.fill: parent
    property alias list: list
    property var selected: []
    EventListView {
        id: list
        objectName: "own_events"
        anchors.fill: parent
        is_user_events: true
        onEvent_selected: function(uri) { top.selected = top.selected.concat([uri]) }
    }
}
)";

// Gives the middle of the item in scene coordinates, the position that mouseClick takes for the
// window. The item must not be null, and its place is read at the moment of the call, so an item
// that moves afterwards is missed.
QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Looks through the dialog's "buttons" property for an exact, case-sensitive match of the label.
// The result is null when no button has that text.
QQuickItem *dialog_button(QObject *dialog, const QString &text)
{
    for (const QVariant &b : dialog->property("buttons").toList()) {
        // An entry that holds no item converts to null, so the pointer is tested before its text
        // is read.
        auto *item = b.value<QQuickItem *>();
        if (item && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

// Searches depth first, testing an item before its children, and returns the first match. It
// follows the visual children, so it also finds items whose QObject parent lies elsewhere. A null
// start gives null, which lets a caller poll with it.
QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

// A property that is missing or holds no list converts to an empty one, so the count is then 0.
int rows(QObject *list)
{
    return list->property("row_data").toList().size();
}
} // namespace

class TestEventListView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations to separate test directories, so a run does not
        // touch the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before the first QML that imports the controls is loaded; a
        // later call has no effect on it.
        QQuickStyle::setStyle("Material");
    }

    // A failed read shows the error notice; the next read that succeeds takes it away.
    void failed_read_shows_the_error_notice()
    {
        dev::DevService service;
        QVERIFY(service.listen());
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        const BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 1700000000};
        // The lookup result is dereferenced at once, which works because the token was issued by
        // this same service one line earlier.
        const BrimlaAccount account = get_account_from_json(service.account_json(*service.user_for_token(token.token)).toVariantMap());
        BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), account, nullptr);
        QTemporaryDir dir;
        // Declared after the directory and therefore destroyed before it, while its path still
        // exists.
        TrackManager tracks(dir.path(), dir.path());

        // Declared after the connection and the tracks, so the harness is destroyed first and what
        // the list was given outlives it.
        RenderHarness h{{900, 800}};
        QQuickItem *top = h.show(LIST);
        QVERIFY2(top, qPrintable(h.errors().join('\n')));
        QObject *list = top->property("list").value<QObject *>();
        list->setProperty("brimla_connection", QVariant::fromValue(&connection));
        list->setProperty("track_manager", QVariant::fromValue(&tracks));
        // The service has no such address, so this read ends in an error.
        list->setProperty("events_uri", service.base_url() + "/api/v1/no-such-list");
        QMetaObject::invokeMethod(list, "reload");
        QQuickItem *notice = find(top, "list_notice");
        QVERIFY(notice);
        QTRY_VERIFY(list->property("loading_error").toBool());
        // Polled apart from the flag, since the notice need not be fully opaque at the moment the
        // error is set.
        QTRY_COMPARE(notice->opacity(), 1.0);
        QCOMPARE(notice->property("text").toString(), list->property("loading_error_message").toString());

        // The same list object is used again, so the check below shows that a good answer clears
        // an earlier error, not just that a new list starts without one.
        list->setProperty("events_uri", service.base_url() + "/api/v1/users/1/events");
        QMetaObject::invokeMethod(list, "reload");
        QTRY_VERIFY(rows(list) > 0);
        QVERIFY(!list->property("loading_error").toBool());
    }

    void create_and_delete_own_events()
    {
        dev::DevService service;
        QVERIFY(service.listen());
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        const BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 1700000000};
        const BrimlaAccount account = get_account_from_json(service.account_json(*service.user_for_token(token.token)).toVariantMap());
        BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), account, nullptr);
        QTemporaryDir dir;
        TrackManager tracks(dir.path(), dir.path());
        // The tracks are in the store before the list is connected and reads its first rows.
        for (const QJsonObject &track : dev::dev_default_tracks())
            tracks.add_track(TrackMap::from_dict(track));
        // An own event whose title has markup characters.
        service.data().events[2].title = QStringLiteral("[b]Sprint[/b] <i>Race</i>");

        RenderHarness h{{900, 800}};
        QQuickItem *top = h.show(LIST);
        QVERIFY2(top, qPrintable(h.errors().join('\n')));
        QObject *list = top->property("list").value<QObject *>();
        list->setProperty("brimla_connection", QVariant::fromValue(&connection));
        list->setProperty("track_manager", QVariant::fromValue(&tracks));
        list->setProperty("events_uri", service.base_url() + "/api/v1/users/1/events");
        QMetaObject::invokeMethod(list, "reload");
        QTRY_VERIFY(rows(list) > 0);
        // The baseline for both halves of the test: the create must give before + 1 rows and the
        // delete must bring the count back to before.
        const int before = rows(list);
        QVERIFY(list->property("row_data").toList().first().toMap().value("editable").toBool());

        // "Create Event" appears after the first answer; SAVE sends the create.
        QQuickItem *create = nullptr;
        // The macro evaluates the whole expression on each poll, so the search runs again until
        // the button exists and "create" is left pointing at it.
        QTRY_VERIFY((create = find(top, "create_event_button")));
        QTest::qWait(100);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(create));
        QObject *dialog = nullptr;
        // The assignment comes first and && stops at null, so "visible" is read from a dialog that
        // exists.
        QTRY_VERIFY((dialog = list->property("_event_dialog").value<QObject *>()) && dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Create Event"));
        QObject *editor = dialog->property("editor").value<QObject *>();
        editor->setProperty("title", "Autumn Sprint");
        // The position of SAVE is read after this pause; a click aimed at a dialog still moving
        // into place could miss it.
        QTest::qWait(300);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(dialog_button(dialog, "SAVE")));
        // The new event is selected and the list reloads with it.
        QTRY_COMPARE(top->property("selected").toList().size(), 1);
        const QString location = top->property("selected").toList().first().toString();
        QVERIFY2(location.startsWith(service.base_url() + "/api/v1/events/"), qPrintable(location));
        // Polled because the selection can arrive before the reloaded rows do.
        QTRY_COMPARE(rows(list), before + 1);
        QStringList titles;
        for (const QVariant &row : list->property("row_data").toList())
            titles << row.toMap().value("title").toString();
        QVERIFY(titles.contains("Autumn Sprint"));
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // Delete the event with markup in its title: the confirmation shows it as text.
        QVariant sprint;
        for (const QVariant &row : list->property("row_data").toList())
            if (row.toMap().value("title").toString().startsWith("[b]Sprint"))
                sprint = row.toMap().value("event");
        QVERIFY(sprint.isValid());
        // The argument is passed as a QVariant, the type that an untyped parameter of a QML
        // function has.
        QMetaObject::invokeMethod(list, "open_delete_event_dialog", Q_ARG(QVariant, sprint));
        QObject *confirm = nullptr;
        QTRY_VERIFY((confirm = list->property("_delete_dialog").value<QObject *>()) && confirm->property("visible").toBool());
        QCOMPARE(confirm->property("title").toString(), QStringLiteral("Are you sure you want to delete?"));
        // The search starts at the window's content item, above the test's own root, so it also
        // reaches a dialog shown outside the list's subtree.
        const QString message = find(h.window()->contentItem(), "event_delete_message")->property("text").toString();
        QVERIFY2(!message.contains("<b>") && !message.contains("<i>"), qPrintable(message));
        // The message is rich text. Square brackets stay as typed, while the angle brackets of the
        // title are escaped, so <i>Race</i> becomes &lt;i&gt;Race&lt;/i&gt;.
        QVERIFY2(message.contains("[b]Sprint[/b] &lt;i&gt;Race&lt;/i&gt;"), qPrintable(message));
        QTest::qWait(300);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(dialog_button(confirm, "OK")));
        QTRY_COMPARE(rows(list), before);
        // The row count shows what the list displays; this shows that the service itself no longer
        // holds the event with id 2.
        QVERIFY(!service.data().events.contains(2));
        QTRY_VERIFY(!confirm->property("visible").toBool());
        unregister_brimla_application();
    }
};

// The test opens a window and sends mouse clicks, so it needs the main function that creates a GUI
// application.
QTEST_MAIN(TestEventListView)
#include "tst_event_list_view.moc"
