// The main window as a user sees it: its first size, Escape, the tab strip and
// the lazily added page tabs (sign-in answered by scripted collaborators).
#include "core/quick/item_tree.h"
#include "app/brimla_app.h"
#include "app/main_frame/app_main_frame.h"
#include "tests/app/support/fake_sign_in.h"

#include <QQmlApplicationEngine>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include "app/app_qml_plugins.h"
#include "uix/popup/toasts.h"
#include "uix/qml_engine.h"


using namespace brimla;

namespace {
QQuickItem *find_item(QQuickItem *item, const QString &name)
{
    return item ? tree_find_item(item, "objectName", name) : nullptr;
}

struct Shell
{
    MemoryKeyStore store;
    testing::FakeBackend backend;
    BrimlaApp app{ConnectionParams{"id", "", "http://127.0.0.1:1", "ws://127.0.0.1:2"}, BRIMLA_BASE_DIR,
                  ServiceAddresses{"https://web.example", "http://127.0.0.1:1"}};
    std::unique_ptr<AppMainFrame> frame;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    explicit Shell(bool with_token = true, KeyStore *key_store = nullptr)
    {
        if (with_token) {
            testing::put_token(store, "velquist.BrimlaApp", "t", "Bearer", "1");
        }
        MainFrameServices s;
        s.key_store = key_store ? key_store : &store;
        s.backend = &backend;
        s.app_key = app.app_key();
        frame = std::make_unique<AppMainFrame>(app.connection(), app.user_data_dir(), app.base_dir(), s);
        app.set_main_frame(frame.get());
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, [this](QObject *object) {
            if (auto *w = qobject_cast<QQuickWindow *>(object))
                app.on_start(w);
        });
        setup_qml_engine(&engine);
        engine.load(QUrl("qrc:/qt/qml/Brimla/App/qml/Main.qml"));
        if (!engine.rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    }
    bool sign_in()
    {
        if (!QTest::qWaitFor([this] { return backend.last_session != nullptr; }))
            return false;
        backend.last_session->success();
        return frame->signed_in();
    }
    QQuickItem *find(const QString &name) const { return find_item(window->contentItem(), name); }
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle("Material");
    }

    void first_window_size_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << false << QSize(1200, 675);
        QTest::newRow("phone, empty value") << true << QSize(500, 888);
    }
    void first_window_size()
    {
        QFETCH(bool, phone);
        QFETCH(QSize, size);
        if (phone)
            qputenv("phone", "");
        else
            qunsetenv("phone");
        Shell shell;
        qunsetenv("phone");
        QVERIFY(shell.window);
        QCOMPARE(shell.window->size(), size);
    }

    void escape_never_closes_the_window()
    {
        Shell shell;
        QVERIFY(shell.window);
        QVERIFY(QTest::qWaitForWindowExposed(shell.window));
        QVERIFY(shell.sign_in());
        QTest::keyClick(shell.window, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(shell.window->isVisible());
    }

    // Escape in the sign-in dialog is its CANCEL: the dialog opens again 1.0 s later.
    void escape_in_dialog_reopens_it()
    {
        Shell shell(false);
        QVERIFY(shell.window);
        QVERIFY(QTest::qWaitForWindowExposed(shell.window));
        QSignalSpy dialogs(shell.frame.get(), &AppMainFrame::login_dialog_requested);
        const auto dialog_shown = [&shell] {
            QQuickItem *content = shell.find("login_content");
            return content && content->isVisible();
        };
        QTRY_VERIFY(dialog_shown());
        QTRY_VERIFY(shell.find("username") && shell.find("username")->hasActiveFocus());
        QTest::keyClick(shell.window, Qt::Key_Escape);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(!dialog_shown());
        QVERIFY(shell.window->isVisible());
        QTRY_VERIFY(dialog_shown());
        QVERIFY(clock.elapsed() >= 900);
        // The new dialog shows no field error before the user has typed anything.
        QTRY_VERIFY(shell.find("login_content")->property("is_open").toBool());
        QTest::qWait(200);
        QVERIFY(shell.find("username_error") && !shell.find("username_error")->isVisible());
        QCOMPARE(dialogs.size(), 1); // the reopening (the first came before the spy)
    }

    // The key store is silent at start: the main frame and the dialog show anyway; when it
    // answers with a stored sign-in the dialog goes (without a cancel) and the sign-in runs.
    void silent_key_store_shows_the_dialog_then_withdraws_it()
    {
        testing::SilentKeyStore silent;
        silent.entries.write("velquist.BrimlaApp", "token", "t", {});
        silent.entries.write("velquist.BrimlaApp", "token_type", "Bearer", {});
        silent.entries.write("velquist.BrimlaApp", "token_created", "1", {});
        Shell shell(false, &silent);
        QVERIFY(shell.window);
        QVERIFY(QTest::qWaitForWindowExposed(shell.window));
        QVERIFY(shell.find("tab_bar"));
        QTRY_VERIFY(shell.find("login_content") && shell.find("login_content")->property("is_open").toBool());
        QVERIFY(!shell.backend.last_session);
        QSignalSpy dialogs(shell.frame.get(), &AppMainFrame::login_dialog_requested);
        silent.answer();
        QTRY_VERIFY(!shell.find("login_content"));
        QVERIFY(shell.backend.last_session);
        shell.backend.last_session->success();
        QVERIFY(shell.frame->signed_in());
        QTest::qWait(1500); // a cancel would bring the dialog back after 1.0 s
        QCOMPARE(dialogs.size(), 0);
        QVERIFY(!shell.find("login_content"));
    }

    void notices_show_as_toasts_and_rendering_coords()
    {
        Shell shell;
        QVERIFY(shell.window);
        QVERIFY(QTest::qWaitForWindowExposed(shell.window));
        QTRY_VERIFY(shell.backend.last_session);
        // The toast is made when the first notice comes, then shows every later one.
        QVERIFY(!shell.window->findChild<QObject *>("toast"));
        shell.backend.last_session->failure({"error", 0, QStringLiteral("Connection refused"), {}});
        QObject *toast = shell.window->findChild<QObject *>("toast");
        QVERIFY(toast);
        QTRY_VERIFY(toast->property("opened").toBool());
        QCOMPARE(toast->property("text").toString(), QStringLiteral("Connection error, retrying to connect"));
        Toasts::instance().toast(QStringLiteral("Preset saved"));
        QCOMPARE(shell.window->findChildren<QObject *>("toast").size(), 1);
        QCOMPARE(toast->property("text").toString(), QStringLiteral("Preset saved"));
        QTRY_VERIFY(!shell.window->icon().isNull()); // set once the first frame is shown
        // On a desktop the application draws in the whole window.
        QCOMPARE(shell.app.get_app_rendering_coords(), QRectF(0, 0, 1200, 675));
    }

    void tabs_follow_navigation()
    {
        Shell shell;
        QVERIFY(shell.window);
        QVERIFY(QTest::qWaitForWindowExposed(shell.window));
        QVERIFY(shell.sign_in());
        auto *bar = shell.find("tab_bar");
        QVERIFY(bar);
        QCOMPARE(bar->property("count").toInt(), 3);

        shell.frame->on_eventdevice_selected("http://127.0.0.1/api/v1/eventdevices/3");
        shell.frame->on_event_selected("http://127.0.0.1/api/v1/events/5");
        QTRY_COMPARE(bar->property("count").toInt(), 5);
        QCOMPARE(bar->property("currentIndex").toInt(), 3);
        auto *event_tab = shell.find("tab_EVENT");
        auto *dash_tab = shell.find("tab_DASHBOARD");
        QVERIFY(event_tab && dash_tab);
        QTRY_VERIFY(dash_tab->x() >= event_tab->x() + event_tab->width());
        QCOMPARE(event_tab->property("text").toString(), QStringLiteral("Event"));
        // Each label is the frame's width divided by the number of tabs.
        QCOMPARE(event_tab->width(), shell.window->width() / 5.0);

        // The shown page is the one of the current tab.
        auto *carousel = shell.find("carousel");
        QVERIFY(carousel);
        const auto shown = [carousel] {
            auto *item = carousel->property("currentItem").value<QQuickItem *>();
            return item ? item->objectName() : QString();
        };
        QTRY_COMPARE(shown(), QStringLiteral("page_EVENT"));

        // A tap on the dashboard's label.
        QTest::mouseClick(shell.window, Qt::LeftButton, {},
                          dash_tab->mapToScene(QPointF(dash_tab->width() / 2, dash_tab->height() / 2)).toPoint());
        QTRY_COMPARE(shell.frame->current_index(), 4);
        QTRY_COMPARE(shown(), QStringLiteral("page_DASHBOARD"));
        auto *loading = shell.find("dashboard_loading");
        QVERIFY(loading);
        QTRY_VERIFY(!loading->isVisible()); // the container is initialised after its first enter
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
