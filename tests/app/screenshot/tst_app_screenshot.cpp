// The whole application against the dev service (REST and live WebSocket on
// loopback, in-process) on the development profile: a person signs in through
// the dialog and sees the signed-in main frame. The screenshot is kept as
// signed_in_main_frame.png in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "core/crash/crash_reporter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::find_item;

class TestAppScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void sign_in_shows_main_frame()
    {
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::Plain));
        dev::DevService &service = dev.service;
        dev::LiveTelemetryServer &live = dev.live;

        MemoryKeyStore store;
        Application application(dev.options(&store));
        QCOMPARE(application.refused(), QString());
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(1200, 675));

        // No stored token: the sign-in dialog asks.
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY(find_item(root, "login_content") && find_item(root, "login_content")->isVisible());
        QTRY_VERIFY(find_item(root, "username")->hasActiveFocus());
        QVERIFY(find_item(root, "username")->isVisible());
        QVERIFY(find_item(root, "password")->isVisible());
        QVERIFY(find_item(root, "login_logo")->isVisible());
        QTest::qWait(300); // the opening transition
        QVERIFY(window->grabWindow().save(QStringLiteral("sign_in_dialog.png")));
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);

        QTRY_VERIFY(application.frame()->signed_in());
        QVERIFY(application.frame()->user_uri().startsWith(service.base_url()));
        QTRY_COMPARE(live.connection_count(), 1);
        QTRY_VERIFY(!find_item(root, "login_content") || !find_item(root, "login_content")->isVisible());
        QCOMPARE(store.value("velquist.BrimlaApp", "token_type"), QStringLiteral("Bearer"));

        // The signed-in main frame: the tab bar with home, Events and Tracks.
        QQuickItem *bar = find_item(root, "tab_bar");
        QVERIFY(bar);
        QCOMPARE(bar->property("count").toInt(), 3);
        QCOMPARE(find_item(root, "tab_EVENTS")->property("text").toString(), QStringLiteral("Events"));
        QCOMPARE(find_item(root, "tab_TRACKS")->property("text").toString(), QStringLiteral("Tracks"));
        QTest::qWait(300); // let the dialog's closing fade end
        const QImage shot = window->grabWindow();
        QVERIFY(shot.save(QStringLiteral("signed_in_main_frame.png")));
        QCOMPARE(shot.size(), QSize(1200, 675));
        // The page area below the bar shows the home tab with no dialog over it: a dialog's
        // shade would darken the page below the application's background.
        QTRY_VERIFY(find_item(root, "home_feed_page") && find_item(root, "home_feed_page")->isVisible());
        const QRect page(0, int(bar->height()) + 10, shot.width(), shot.height() - int(bar->height()) - 120);
        int shaded = 0;
        for (int y = page.top(); y <= page.bottom(); ++y)
            for (int x = page.left(); x <= page.right(); ++x)
                shaded += qGray(shot.pixel(x, y)) < 0x10 ? 1 : 0;
        QVERIFY2(shaded < page.width() * page.height() / 20, qPrintable(QString::number(shaded)));
        // The bar's labels are drawn: light text in it.
        const QRect bar_area(0, 0, shot.width(), int(bar->height()));
        int light = 0;
        for (int y = bar_area.top(); y <= bar_area.bottom(); ++y)
            for (int x = bar_area.left(); x <= bar_area.right(); ++x)
                light += qGray(shot.pixel(x, y)) > 140 ? 1 : 0;
        QVERIFY2(light > 150, qPrintable(QString::number(light)));
    }
};

QTEST_MAIN(TestAppScreenshot)
#include "tst_app_screenshot.moc"
