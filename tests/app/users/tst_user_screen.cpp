// The user page in the running application against the dev service (with its demo follows):
// a followed user's page with the follow circle's colours and 15 + 1 followed users; the
// events and tracks pages; unfollow asked first with the name escaped, CANCEL sending nothing;
// a follow sent at once, once, keeping the redirect's address; a refused follow and a failed
// unfollow told in a toast; a user picked in the about list shown in the same tab; a failed
// list's error notice.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "tests/app/devices/screens_support.h"
#include "tools/dev_service/dev_friendships.h"
#include "uix/popup/toasts.h"
#include "uix/theme/color_scheme_qml.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextDocument>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::click_item;
using testing::find_item;

namespace {

// The demo racer follows users 2 and 7 to 21; user 7's name carries markup.
constexpr qint64 PITCREW = 2;
constexpr qint64 MIKA = 4;
constexpr qint64 ROSA = 5;
constexpr qint64 MARKUP_USER = 7;
const QString MARKUP_NAME = QStringLiteral("[b]lena[/b] <i>&</i>");

QVariantList rows_of(QQuickItem *list)
{
    return list ? list->property("row_data").toList() : QVariantList();
}

QStringList row_values(QQuickItem *list, const char *key)
{
    QStringList out;
    for (const QVariant &row : rows_of(list))
        out << row.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

// The shown item whose property has that value.
QQuickItem *item_with(QQuickItem *item, const char *property, const QVariant &value)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property(property) == value)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = item_with(child, property, value))
            return found;
    return nullptr;
}

// The message label of the dialog shown (the dialog builders' MessageLabel has `msg`).
QQuickItem *shown_message(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property("msg").isValid() && item->metaObject()->indexOfProperty("msg") >= 0)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shown_message(child))
            return found;
    return nullptr;
}

QString plain_text_of_rich(const QString &rich)
{
    QTextDocument document;
    document.setHtml(rich);
    return document.toPlainText();
}

int friendship_requests(const dev::DevService &service, const QByteArray &method)
{
    int count = 0;
    for (const dev::DevRecordedRequest &request : service.requests())
        if (request.method == method && request.path.startsWith(QStringLiteral("/api/v1/friendships")))
            ++count;
    return count;
}

QStringList toasts_of(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &toast : spy)
        out << toast.first().toString();
    return out;
}

} // namespace

class TestUserScreen : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture f;
    ColorSchemeQml scheme;

    QString f_base() { return f.dev().service.base_url(); }
    QString user_uri(qint64 id) { return f_base() + QStringLiteral("/api/v1/users/%1").arg(id); }
    QQuickItem *find(const QString &name) const { return find_item(f.root(), name); }
    QString tab_text() const
    {
        QQuickItem *tab = find(QStringLiteral("tab_USER"));
        return tab ? tab->property("text").toString() : QString();
    }
    QColor color_of(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("color").value<QColor>() : QColor();
    }

    // Chooses the user as a row elsewhere does; the user page once it shows them.
    QQuickItem *open_user(qint64 id)
    {
        f.frame()->on_user_selected(user_uri(id));
        QQuickItem *screen = nullptr;
        const QString name = f.dev().service.data().users.value(id).username;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((screen = find(QStringLiteral("user_screen"))) && screen->isVisible(), 10000);
            QTRY_COMPARE(screen->property("username").toString(), name);
            QTRY_VERIFY(find(QStringLiteral("follow_button"))->isEnabled());
            // The tab has slid into the window (the first one shown slides in).
            QQuickItem *button = find(QStringLiteral("follow_button"));
            QTRY_VERIFY(QRectF(QPointF(0, 0), QSizeF(f.window()->size()))
                            .contains(button->mapToScene(QPointF(button->width() / 2, button->height() / 2))));
        }();
        return QTest::currentTestFailed() ? nullptr : screen;
    }

private slots:
    void initTestCase()
    {
        dev::add_friendship_demo(f.dev().service.data());
        f.dev().service.data().users[MARKUP_USER].username = MARKUP_NAME;
        f.init_test_case();
    }
    void cleanupTestCase() { f.cleanup_test_case(); }
    // A case that failed with the question open leaves the next one a window to click in.
    void cleanup()
    {
        if (shown_message(f.root()) && testing::shown_button(f.root(), "CANCEL")) {
            click_item(f.window(), testing::shown_button(f.root(), "CANCEL"));
            QTRY_VERIFY(!shown_message(f.root()));
        }
    }

    // A followed user: the circle in the dark background with the glyph in the happy colour,
    // the description, and sixteen followed users read 15, then 1 when scrolled to the end.
    void a_followed_users_page()
    {
        f.dev().service.clear_requests();
        QQuickItem *screen = open_user(PITCREW);
        QVERIFY(screen);
        QTRY_COMPARE(tab_text(), QStringLiteral("pitcrew"));
        QVERIFY(screen->property("is_friend").toBool());
        QCOMPARE(screen->property("friendship_uri").toString(), f_base() + QStringLiteral("/api/v1/friendships/1"));
        QCOMPARE(color_of("follow_button"), scheme.get_dark_background());
        QCOMPARE(color_of("follow_glyph"), scheme.get_happy());
        QCOMPARE(find("description_label")->property("text").toString(), QStringLiteral("Pit Crew drives at the weekend."));
        QCOMPARE(screen->property("current_page").toString(), QStringLiteral("about"));

        QQuickItem *list = find("following_list");
        QTRY_COMPARE(rows_of(list).size(), 15);
        QVERIFY(!list->property("_next_page_uri").toString().isEmpty());
        bool paged = false;
        for (const dev::DevRecordedRequest &request : f.dev().service.requests())
            paged |= request.path == QStringLiteral("/api/v1/users/2/friendships") && request.query.contains("per_page=15");
        QVERIFY(paged);
        f.save_screenshots(QStringLiteral("user_screen_about"));

        auto *view = list->property("list_items_recycleview").value<QQuickItem *>();
        QVERIFY(view);
        QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtEnd"));
        QTRY_COMPARE(rows_of(list).size(), dev::FRIENDSHIP_DEMO_FOLLOWED);
        QCOMPARE(row_values(list, "user_name").removeDuplicates(), 0);
        QVERIFY(list->property("_next_page_uri").toString().isEmpty());
    }

    // The events page lists the user's events, the tracks page their venues.
    void events_and_tracks_pages()
    {
        QQuickItem *screen = open_user(PITCREW);
        QVERIFY(screen);
        click_item(f.window(), find("events_button"));
        QTRY_COMPARE(screen->property("current_page").toString(), QStringLiteral("events"));
        QQuickItem *events = find("user_events_list");
        QTRY_VERIFY(events && events->isVisible() && row_values(events, "title").contains("Team Test Session"));
        QVERIFY(!row_values(events, "title").contains("Club Race Day")); // the racer's
        QVERIFY(!row_values(events, "title").contains("Team Planning Day")); // pitcrew's private one
        f.save_screenshots(QStringLiteral("user_screen_events"));

        click_item(f.window(), find("tracks_button"));
        QTRY_COMPARE(screen->property("current_page").toString(), QStringLiteral("tracks"));
        QQuickItem *tracks = find("user_tracks_list");
        QTRY_VERIFY(tracks && tracks->isVisible() && !rows_of(tracks).isEmpty());
        f.save_screenshots(QStringLiteral("user_screen_tracks"));

        // A newly chosen user is shown on the about page.
        QVERIFY(open_user(MIKA));
        QCOMPARE(screen->property("current_page").toString(), QStringLiteral("about"));
    }

    // Unfollow asks first, with the name as the user wrote it; CANCEL sends nothing.
    void unfollow_asks_first()
    {
        QQuickItem *screen = open_user(MARKUP_USER);
        QVERIFY(screen);
        QTRY_COMPARE(tab_text(), MARKUP_NAME);
        QCOMPARE(find("username_label")->property("text").toString(), MARKUP_NAME);
        QVERIFY(screen->property("is_friend").toBool());
        f.dev().service.clear_requests();

        click_item(f.window(), find("follow_button"));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = shown_message(f.root())));
        QCOMPARE(plain_text_of_rich(message->property("text").toString()), "Unfollow " + MARKUP_NAME + "?");
        f.save_screenshots(QStringLiteral("user_screen_unfollow"));
        click_item(f.window(), testing::shown_button(f.root(), "CANCEL"));
        QTRY_VERIFY(!shown_message(f.root()));
        QTest::qWait(300);
        QCOMPARE(friendship_requests(f.dev().service, "DELETE"), 0);
        QVERIFY(screen->property("is_friend").toBool());

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(f.window(), find("follow_button"));
        QTRY_VERIFY(shown_message(f.root()));
        click_item(f.window(), testing::shown_button(f.root(), "OK"));
        QTRY_VERIFY(toasts_of(toasts).contains("Unfollowed"));
        QTRY_VERIFY(!shown_message(f.root()));
        QCOMPARE(friendship_requests(f.dev().service, "DELETE"), 1);
        QVERIFY(!f.dev().service.data().follows(1, MARKUP_USER));
        QTRY_VERIFY(!screen->property("is_friend").toBool());
        QVERIFY(screen->property("friendship_uri").isNull());
        QCOMPARE(color_of("follow_button"), scheme.get_dark_accent());
        QCOMPARE(color_of("follow_glyph"), scheme.get_accent());
    }

    // A user not followed who follows nobody: the list says so; the follow goes at once,
    // without a dialog and once for a double tap, and the redirect's address is kept.
    void follow_is_sent_at_once()
    {
        QQuickItem *screen = open_user(MIKA);
        QVERIFY(screen);
        QVERIFY(!screen->property("is_friend").toBool());
        QQuickItem *list = find("following_list");
        QTRY_VERIFY(list->property("show_empty_list_notice").toBool());
        QQuickItem *notice = list->property("notice_label").value<QQuickItem *>();
        QCOMPARE(notice->property("text").toString(), QStringLiteral("Not following anyone"));
        QCOMPARE(notice->opacity(), 1.0);
        f.dev().service.clear_requests();

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QQuickItem *button = find("follow_button");
        click_item(f.window(), button);
        click_item(f.window(), button);
        QVERIFY(!shown_message(f.root()));
        QTRY_VERIFY(toasts_of(toasts).contains("Followed"));
        QTest::qWait(300);
        QCOMPARE(friendship_requests(f.dev().service, "POST"), 1);
        QVERIFY(f.dev().service.requests().last().body.contains("friendship%5Buser_id%5D=4"));
        QVERIFY(f.dev().service.data().follows(1, MIKA));
        qint64 created = 0;
        for (const dev::DevFriendship &friendship : f.dev().service.data().friendships)
            if (friendship.user_id == 1 && friendship.friend_id == MIKA)
                created = friendship.id;
        QTRY_VERIFY(screen->property("is_friend").toBool());
        QCOMPARE(screen->property("friendship_uri").toString(), f_base() + QStringLiteral("/api/v1/friendships/%1").arg(created));
        QCOMPARE(toasts_of(toasts).count("Followed"), 1);
    }

    // A refused follow is told in a toast; the button keeps its state and takes presses again.
    void a_refused_follow_is_a_toast()
    {
        QQuickItem *screen = open_user(ROSA);
        QVERIFY(screen);
        QVERIFY(!screen->property("is_friend").toBool());
        // Followed elsewhere meanwhile: the service refuses a second follow.
        dev::DevData &data = f.dev().service.data();
        const qint64 id = dev::DevData::next_id(data.friendships);
        data.friendships.insert(id, dev::DevFriendship{id, 1, ROSA});

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(f.window(), find("follow_button"));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts_of(toasts).first(), QStringLiteral("Error following user - user_id: is followed already"));
        QVERIFY(!screen->property("is_friend").toBool());
        QTRY_VERIFY(find("follow_button")->isEnabled());
    }

    // An unfollow that fails (the follow was ended elsewhere meanwhile) is told in a toast; the
    // page still shows the user followed and the button takes presses again.
    void a_failed_unfollow_is_a_toast()
    {
        constexpr qint64 FOLLOWED = 8;
        QQuickItem *screen = open_user(FOLLOWED);
        QVERIFY(screen);
        QVERIFY(screen->property("is_friend").toBool());
        dev::DevData &data = f.dev().service.data();
        qint64 friendship = 0;
        for (const dev::DevFriendship &entry : std::as_const(data.friendships))
            if (entry.user_id == 1 && entry.friend_id == FOLLOWED)
                friendship = entry.id;
        QVERIFY(friendship > 0);
        QCOMPARE(screen->property("friendship_uri").toString(), f_base() + QStringLiteral("/api/v1/friendships/%1").arg(friendship));
        data.friendships.remove(friendship);
        f.dev().service.clear_requests();

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(f.window(), find("follow_button"));
        QTRY_VERIFY(shown_message(f.root()));
        click_item(f.window(), testing::shown_button(f.root(), "OK"));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts_of(toasts).first(), QStringLiteral("Error unfollowing user - not found"));
        QCOMPARE(friendship_requests(f.dev().service, "DELETE"), 1);
        QTRY_VERIFY(find("follow_button")->isEnabled());
        QVERIFY(screen->property("is_friend").toBool());
        QCOMPARE(screen->property("friendship_uri").toString(), f_base() + QStringLiteral("/api/v1/friendships/%1").arg(friendship));
        QCOMPARE(color_of("follow_button"), scheme.get_dark_background());
        QCOMPARE(color_of("follow_glyph"), scheme.get_happy());
    }

    // A user picked in the about page's list is shown in the same tab.
    void a_user_picked_in_the_list_is_shown_here()
    {
        QQuickItem *screen = open_user(PITCREW);
        QVERIFY(screen);
        QQuickItem *list = find("following_list");
        QTRY_VERIFY(row_values(list, "user_name").contains("tomas"));
        const int tab = f.frame()->current_index();
        auto *view = list->property("list_items_recycleview").value<QQuickItem *>();
        const int index = int(row_values(list, "user_name").indexOf("tomas"));
        QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 4 /* Contain */)));
        QTest::qWait(200);
        QQuickItem *row = item_with(list, "user_name", QStringLiteral("tomas"));
        QVERIFY(row);
        click_item(f.window(), find_item(row, QStringLiteral("primary_display_layer")));
        QTRY_COMPARE(screen->property("username").toString(), QStringLiteral("tomas"));
        QTRY_COMPARE(tab_text(), QStringLiteral("tomas"));
        QCOMPARE(f.frame()->current_index(), tab);
        QCOMPARE(screen->property("current_page").toString(), QStringLiteral("about"));
        QVERIFY(screen->property("is_friend").toBool());
        // tomas follows nobody.
        QTRY_VERIFY(find("following_list")->property("show_empty_list_notice").toBool());
    }

    // A followed-users page that fails shows the list's error notice and says so in the log.
    void a_failed_list_shows_the_error_notice()
    {
        f.dev().service.http().route(QStringLiteral("/api/v1/users/6/friendships"), [] {
            return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError);
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BrimlaRequest: GET .*/api/v1/users/6/friendships.* answered 500"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserListView: friendships failure failure "));
        QVERIFY(open_user(6));
        QQuickItem *list = find("following_list");
        QTRY_VERIFY(list->property("loading_error").toBool());
        QQuickItem *notice = list->property("notice_label").value<QQuickItem *>();
        QCOMPARE(notice->property("text").toString(), list->property("loading_error_message").toString());
        QCOMPARE(notice->opacity(), 1.0);
        QVERIFY(!list->property("spinner").value<QQuickItem *>()->property("spinning").toBool());
    }
};

QTEST_MAIN(TestUserScreen)
#include "tst_user_screen.moc"
