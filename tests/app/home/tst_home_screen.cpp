// The home tab in the running application against the dev service: the sections built at
// their first opening and the feed's "More" rows leading to them or to the Events and Tracks
// tabs, the followed users the user page asks about, the header that shrinks while the feed
// is scrolled, a section's list that the service fails showing its error notice, the information
// dialog whose "COPY APP LOG" copies a log without secrets, and logout from the gear menu
// followed by a new sign-in with fresh lists.
#include "tests/app/devices/screens_support.h"
#include "app/home/home_screen_controller.h"
#include "core/util/logger.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_data.h"
#include "tools/dev_service/dev_friendships.h"
#include "uix/popup/toasts.h"
#include "uix/testing/text_fit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QPointer>
#include <QSignalSpy>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::click_item;

namespace {

// The feed's "More" row of that text, scrolled into the feed's view.
QQuickItem *more_row(QQuickItem *item, const QString &text)
{
    if (!item)
        return nullptr;
    if (item->objectName() == "feed_more_row" && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = more_row(child, text))
            return found;
    return nullptr;
}

void scroll_into_view(QQuickItem *list, QQuickItem *row)
{
    const QPointF in_content = row->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
    const double top = list->property("originY").toDouble();
    const double bottom = top + list->property("contentHeight").toDouble() - list->height();
    list->setProperty("contentY", qBound(top, in_content.y() - 20, qMax(top, bottom)));
}

QStringList toasts_of(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts << call.at(0).toString();
    return texts;
}

QObject *menu_of(const testing::SignedInApp &app)
{
    return app.home()->property("options_menu").value<QObject *>();
}

// Opens the gear menu and picks a row by its text.
void choose_option(testing::SignedInApp &app, const QString &label)
{
    QQuickItem *gear = app.find("home_gear_button");
    QVERIFY(gear && gear->isVisible());
    click_item(app.window(), gear);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = app.find("menu_row_" + QString(label).replace(' ', '_'))) && row->isVisible()
                && row->height() > 0);
    QTRY_COMPARE(menu_of(app)->property("state").toString(), QStringLiteral("open"));
    click_item(app.window(), row);
}

int followed_by(testing::SignedInApp &app, qint64 user_id)
{
    int count = 0;
    for (const dev::DevFriendship &friendship : app.dev.service.data().friendships)
        count += friendship.user_id == user_id ? 1 : 0;
    return count;
}

QString shown_section(const testing::SignedInApp &app)
{
    return app.home()->property("current_section").toString();
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    // Each list is built when its section is first opened, with the user's records in it.
    void sections_are_built_when_first_opened()
    {
        testing::use_phone_window(false);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.home()->property("username").toString(), QStringLiteral("racer"));
        QCOMPARE(shown_section(app), QStringLiteral("feed"));
        const struct { const char *label; const char *list; const char *count_property; } sections[] = {
            {"FOLLOWING", "home_following_list", "friendships_list"},
            {"MY EVENTS", "my_event_list", "event_list"},
            {"MY TRACKS", "my_tracks_list", "venue_list"},
            {"MY DEVICES", "my_devices_list", "user_devices_list"},
        };
        for (const auto &s : sections) {
            QVERIFY2(!app.find(s.list), s.list);
            app.open_section(s.label);
            QQuickItem *list = nullptr;
            QTRY_VERIFY2((list = app.find(s.list)) && list->isVisible(), s.list);
            QCOMPARE(shown_section(app), QString::fromLatin1(s.label));
            QTRY_VERIFY2(list->property(s.count_property).toList().size() > 0, s.list);
            QTRY_VERIFY2(list->property("row_data").toList().size() > 0, s.list);
        }
        // One row per user the racer follows (the pit crew in the demo data).
        QTRY_COMPARE(app.find("home_following_list")->property("friendships_list").toList().size(),
                     followed_by(app, 1));
        app.open_section("HOME");
        QTRY_VERIFY(app.find("home_feed_list")->isVisible());
    }

    // A section whose list the service fails shows the list's error notice, not an empty list
    // or a spinner that never stops.
    void a_failed_section_list_shows_the_error_notice_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("list_name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("log_line");
        QTest::newRow("devices") << "MY DEVICES" << "my_devices_list" << "/api/v1/devices"
                                 << "^UserDeviceListView: userdevices failure ";
        QTest::newRow("tracks") << "MY TRACKS" << "my_tracks_list" << "/api/v1/users/1/venues"
                                << "^TracksListView: Venues failure ";
    }
    void a_failed_section_list_shows_the_error_notice()
    {
        QFETCH(QString, section);
        QFETCH(QString, list_name);
        QFETCH(QString, path);
        QFETCH(QString, log_line);
        testing::use_phone_window(false);
        testing::SignedInApp app;
        app.dev.service.http().route(path, [] {
            return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError);
        });
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(log_line));
        QVERIFY(app.start());
        app.open_section(section);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find(list_name)) && list->isVisible());
        QTRY_VERIFY(list->property("loading_error").toBool());
        QQuickItem *notice = list->property("notice_label").value<QQuickItem *>();
        QVERIFY(notice);
        QCOMPARE(notice->property("text").toString(), list->property("loading_error_message").toString());
        QTRY_COMPARE(notice->opacity(), 1.0);
        QVERIFY(!list->property("spinner").value<QQuickItem *>()->property("spinning").toBool());
    }

    // Sixteen followed users: FOLLOWING reads 15, then the 16th when scrolled to its end; the
    // home screen's own list holds all sixteen for the user page's questions.
    void following_pages_fifteen_then_one()
    {
        testing::use_phone_window(false);
        testing::SignedInApp app;
        dev::add_friendship_demo(app.dev.service.data());
        QVERIFY(app.start());
        QTRY_COMPARE(app.home()->property("friendship_list").toList().size(), dev::FRIENDSHIP_DEMO_FOLLOWED);
        app.open_section("FOLLOWING");
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find("home_following_list")) && list->isVisible());
        QTRY_COMPARE(list->property("row_data").toList().size(), 15);
        QVERIFY(!list->property("_next_page_uri").toString().isEmpty());
        auto *view = list->property("list_items_recycleview").value<QQuickItem *>();
        QVERIFY(view);
        QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtEnd"));
        QTRY_COMPARE(list->property("row_data").toList().size(), dev::FRIENDSHIP_DEMO_FOLLOWED);
    }

    // "More Events" and "More Tracks" open the user's own lists when the previews hold
    // records, else the recent events and the Tracks tab; "More Livestreams" the live events.
    void more_rows_lead_on_data()
    {
        QTest::addColumn<bool>("own_events");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("section");  // the home section shown, or empty
        QTest::addColumn<QString>("tab");      // the frame's tab shown, or empty
        QTest::addColumn<QString>("events_type");
        QTest::newRow("own events") << true << "More Events" << "MY EVENTS" << "" << "";
        QTest::newRow("own tracks") << true << "More Tracks" << "MY TRACKS" << "" << "";
        QTest::newRow("live streams") << true << "More Livestreams" << "" << "EVENTS" << "live";
        QTest::newRow("no own events") << false << "More Events" << "" << "EVENTS" << "recent";
        QTest::newRow("no own tracks") << false << "More Tracks" << "" << "TRACKS" << "";
    }
    void more_rows_lead_on()
    {
        QFETCH(bool, own_events);
        QFETCH(QString, more);
        QFETCH(QString, section);
        QFETCH(QString, tab);
        QFETCH(QString, events_type);
        testing::use_phone_window(false);
        testing::SignedInApp app;
        if (!own_events) {
            // The racer has no events, and so no tracks raced at.
            QMutableMapIterator<qint64, dev::DevEvent> it(app.dev.service.data().events);
            while (it.hasNext())
                if (it.next().value().user_id == 1)
                    it.remove();
        }
        QVERIFY(app.start());
        QQuickItem *home = app.home();
        QTRY_VERIFY(home->property("events_list").isValid() && !home->property("events_list").isNull());
        QTRY_VERIFY(home->property("tracks_list").isValid() && !home->property("tracks_list").isNull());
        QCOMPARE(home->property("events_list").toList().isEmpty(), !own_events);
        QCOMPARE(home->property("tracks_list").toList().isEmpty(), !own_events);
        QQuickItem *list = app.find("home_feed_list");
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = more_row(list, more)) && row->isVisible());
        // Scrolling shrinks the header, which moves the rows: click once it has settled.
        scroll_into_view(list, row);
        QTest::qWait(600);
        scroll_into_view(list, row);
        QTest::qWait(100);
        QQuickItem *box = testing::find_item(row, "more_box");
        const QPointF middle = box->mapToItem(list, QPointF(box->width() / 2, box->height() / 2));
        QVERIFY(QRectF(0, 0, list->width(), list->height()).contains(middle));
        click_item(app.window(), box);
        if (!section.isEmpty()) {
            QTRY_COMPARE(shown_section(app), section);
            QCOMPARE(app.frame()->current_index(), 0);
        } else {
            QTRY_COMPARE(app.frame()->tabs()->name_at(app.frame()->current_index()), tab);
            if (!events_type.isEmpty())
                QCOMPARE(app.frame()->view_events_type(), events_type);
        }
    }

    // What the user page asks of the home screen: the follow state by id (number or text), and
    // the list kept when a follow or unfollow did not change it.
    void the_followed_users_answer_the_user_page()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        QQuickItem *home = app.home();
        QTRY_COMPARE(home->property("friendship_list").toList().size(), 1);
        const BrimlaUser pitcrew = home->property("friendship_list").toList().first().value<BrimlaUser>();
        QVERIFY(!pitcrew.friendship_uri.toString().isEmpty());
        for (const QVariant &id : {QVariant(2), QVariant(QStringLiteral("2")), QVariant(2.0)}) {
            QVariant answer;
            QVERIFY(QMetaObject::invokeMethod(home, "check_user_is_friend", Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, id)));
            QCOMPARE(answer.toString(), pitcrew.friendship_uri.toString());
        }
        QVariant none;
        QVERIFY(QMetaObject::invokeMethod(home, "check_user_is_friend", Q_RETURN_ARG(QVariant, none), Q_ARG(QVariant, QVariant(3))));
        QVERIFY(none.isNull() || !none.isValid());

        Logger::clear_history();
        QVERIFY(QMetaObject::invokeMethod(home, "add_user_to_friendship_list", Q_ARG(QVariant, QVariant::fromValue(pitcrew))));
        QCOMPARE(home->property("friendship_list").toList().size(), 1);
        QVERIFY(Logger::history_text().contains("HomeScreen: Friend already present for " + pitcrew.uri));
        BrimlaUser stranger;
        stranger.user_id = 6;
        stranger.uri = pitcrew.uri.section('/', 0, -2) + "/6";
        QVERIFY(QMetaObject::invokeMethod(home, "remove_user_from_friendship_list", Q_ARG(QVariant, QVariant::fromValue(stranger))));
        QCOMPARE(home->property("friendship_list").toList().size(), 1);
        QVERIFY(Logger::history_text().contains("HomeScreen: could not remove friendship, not in friendship list: " + stranger.uri));

        // A follow made elsewhere goes first, and the FOLLOWING list reads the service again.
        app.open_section("FOLLOWING");
        QQuickItem *following = nullptr;
        QTRY_VERIFY((following = app.find("home_following_list")) && following->property("row_data").toList().size() == 1);
        stranger.friendship_uri = pitcrew.friendship_uri.toString() + "0";
        const int reads_before = int(app.dev.service.requests().size());
        QVERIFY(QMetaObject::invokeMethod(home, "add_user_to_friendship_list", Q_ARG(QVariant, QVariant::fromValue(stranger))));
        QCOMPARE(home->property("friendship_list").toList().first().value<BrimlaUser>().uri, stranger.uri);
        bool reread = false;
        QTRY_VERIFY([&] {
            const QList<dev::DevRecordedRequest> requests = app.dev.service.requests();
            for (qsizetype i = reads_before; i < requests.size(); ++i)
                reread = reread || requests[i].path.endsWith("/friendships");
            return reread;
        }());
    }

    // The header shrinks to 90 while the feed is scrolled down and grows back at the top.
    void the_header_follows_the_feed()
    {
        testing::use_phone_window(true);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QQuickItem *home = app.home();
        QQuickItem *header = app.find("home_header");
        const double expanded = home->height() / 3;
        QTRY_COMPARE(header->height(), expanded);
        QQuickItem *list = app.find("home_feed_list");
        QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height() * 1.5);
        list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height()
                                           + list->property("originY").toDouble());
        QTRY_COMPARE(header->height(), 90.0);
        list->setProperty("contentY", list->property("originY"));
        QTRY_COMPARE(header->height(), home->height() / 3);
        testing::use_phone_window(false);
    }

    // The information dialog shows the version; its log copy holds neither the access token,
    // nor the password, nor the application's identifier, each line ended by CR LF.
    void the_copied_log_holds_no_secret()
    {
        testing::use_phone_window(false);
        testing::SignedInApp app;
        QVERIFY(app.start());
        const QString token = app.frame()->token()->token;
        const QString app_id = brimla_app()->app_id;
        QVERIFY(!token.isEmpty());
        QVERIFY(!app_id.isEmpty());
        // Lines that would carry them, as a careless caller might write them.
        log_info("Test: sending Authorization: Bearer {}", token);
        log_info("Test: login body grant_type=password&username={}&password={}", testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        log_info("Test: {\"client_id\": \"{}\"}", app_id);
        log_info("Test: raw token {} and id {}", token, app_id);
        qWarning("Test: a Qt line with %s", qPrintable(token));

        QTRY_VERIFY(app.home()->property("user").isValid());
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        choose_option(app, "App information");
        QQuickItem *version = nullptr;
        QTRY_VERIFY((version = app.find("app_info_version")) && version->isVisible());
        QCOMPARE(version->property("text").toString(), "Version " + BrimlaApp::instance()->version());
        QVERIFY(app.screenshot("home_app_info"));
        QGuiApplication::clipboard()->clear();
        click_item(app.window(), app.find("copy_app_log_button"));
        QTRY_VERIFY(toasts_of(toasts).contains("Application log copied to clipboard"));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.endsWith("\r\n"));
        QVERIFY(copied.contains("AppMainFrame: startup"));
        QVERIFY(copied.contains("Test: sending Authorization:"));
        QCOMPARE(copied.count("\r\n"), Logger::history().size());
        for (const QString &secret : {token, app_id, testing::DEMO_PASSWORD})
            QVERIFY2(!copied.contains(secret), qPrintable(secret));
        click_item(app.window(), testing::shown_button(app.root(), "CLOSE"));
        QTRY_VERIFY(!app.find("app_info_version") || !app.find("app_info_version")->isVisible());
    }

    // "Log out" clears the stored sign-in and the home tab, shows the sign-in dialog, and the
    // next sign-in builds fresh lists.
    void logout_and_a_new_sign_in_give_fresh_lists()
    {
        testing::use_phone_window(false);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.home()->property("username").toString(), QStringLiteral("racer"));
        app.open_section("MY EVENTS");
        QPointer<QQuickItem> events;
        QTRY_VERIFY((events = app.find("my_event_list")) && events->property("row_data").toList().size() > 0);
        app.open_section("FOLLOWING");
        QPointer<QQuickItem> following;
        QTRY_VERIFY((following = app.find("home_following_list")) && following->property("row_data").toList().size() > 0);
        app.open_section("HOME");

        // "Edit profile" at once after the menu's first opening: its dialog is not built yet,
        // so the choice only closes the menu.
        click_item(app.window(), app.find("home_gear_button"));
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = app.find("menu_row_Edit_profile")) && edit->isVisible() && edit->height() > 0);
        QTRY_COMPARE(menu_of(app)->property("state").toString(), QStringLiteral("open"));
        const bool early = !app.home()->property("profile_dialog").value<QObject *>();
        click_item(app.window(), edit);
        QTRY_VERIFY(!menu_of(app)->property("visible").toBool());
        QTest::qWait(200);
        if (early)
            QVERIFY(!app.find("profile_editor") || !app.find("profile_editor")->isVisible());
        else if (app.find("profile_editor") && app.find("profile_editor")->isVisible())
            click_item(app.window(), testing::shown_button(app.root(), "CANCEL"));

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        choose_option(app, "Log out");
        QTRY_VERIFY(toasts_of(toasts).contains("Log out"));
        QVERIFY(!app.frame()->signed_in());
        QCOMPARE(app.shown.store.value(BrimlaApp::instance()->app_key(), "token"), QString());
        QTRY_VERIFY(events.isNull());
        QTRY_VERIFY(following.isNull());
        QQuickItem *home = app.home();
        QCOMPARE(home->property("username").toString(), QString());
        QVERIFY(home->property("user").isNull() || !home->property("user").isValid());
        QVERIFY(home->property("friendship_list").toList().isEmpty());
        QVERIFY(!home->property("brimla_connection").value<QObject *>());
        // The gear does nothing while nobody is signed in.
        QTRY_VERIFY(!menu_of(app)->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(home, "open_options_menu"));
        QTest::qWait(300);
        QVERIFY(!menu_of(app)->property("visible").toBool());

        QVERIFY(app.shown.sign_in());
        QTRY_COMPARE(home->property("username").toString(), QStringLiteral("racer"));
        app.open_section("MY EVENTS");
        QQuickItem *fresh = nullptr;
        QTRY_VERIFY((fresh = app.find("my_event_list")) && fresh->property("row_data").toList().size() > 0);
        QTRY_COMPARE(home->property("friendship_list").toList().size(), 1);
        app.open_section("FOLLOWING");
        QTRY_VERIFY(app.find("home_following_list") && app.find("home_following_list")->property("row_data").toList().size() == 1);
    }

    // The home tab at both window sizes: header, feed and navigation with every text inside
    // its box and nothing drawn over another text.
    void screenshots_of_the_home_tab_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("HOME") << "HOME";
        QTest::newRow("FOLLOWING") << "FOLLOWING";
        QTest::newRow("MY DEVICES") << "MY DEVICES";
    }
    void screenshots_of_the_home_tab()
    {
        QFETCH(QString, section);
        testing::use_phone_window(false);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.home()->property("username").toString(), QStringLiteral("racer"));
        app.open_section(section);
        QTest::qWait(1500); // lists and pictures arrive
        const QString name = "home_" + QString(section).replace(' ', '_').toLower();
        for (const QSize size : {QSize(1200, 675), QSize(500, 888)}) {
            app.window()->resize(size);
            QTRY_COMPARE(app.window()->size(), size);
            QTest::qWait(700);
            QQuickItem *shown = section == "HOME" ? app.find("home_feed_page") : app.home();
            QStringList problems = testing::text_fit_problems(testing::drawn_texts(app.find("home_header")));
            problems << testing::text_fit_problems(testing::drawn_texts(app.find("home_navigation")));
            if (section != "HOME")
                problems << testing::text_fit_problems(testing::drawn_texts(shown));
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            QVERIFY(app.window()->grabWindow().save(
                QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
        }
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
