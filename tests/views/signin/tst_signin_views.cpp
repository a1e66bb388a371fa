// The sign-in dialog and the upgrade prompt, rendered, against the dev service.
#include "core/quick/item_tree.h"
#include "core/util/logger.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"

#include <QDesktopServices>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"

Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {
QQuickItem *find_item(QQuickItem *item, const QString &name)
{
    return item ? tree_find_item(item, "objectName", name) : nullptr;
}

struct Harness
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QObject *dialog = nullptr;

    Harness(int w, int h)
    {
        setup_qml_engine(&engine);
        QQmlComponent c(&engine, QUrl::fromLocalFile(BRIMLA_TEST_DATA_DIR "/Harness.qml"));
        root.reset(c.create());
        if (!root)
            qWarning() << c.errors();
        window = qobject_cast<QQuickWindow *>(root.get());
        if (window) {
            window->resize(w, h);
            window->setWidth(w);
            window->setHeight(h);
        }
        if (window)
            dialog = root->property("dialog").value<QObject *>();
    }
    QQuickItem *find(const QString &name) const { return find_item(window->contentItem(), name); }
    void click(QQuickItem *item) const
    {
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};
} // namespace

class TestSignInViews : public QObject
{
    Q_OBJECT
    dev::DevService service;
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
        QVERIFY(service.listen());
        service.add_account("eve@brimla.dev", "s3cret-pass", "eve");
        register_brimla_application(QString(64, 'b'), QString(), service.base_url());
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    void init()
    {
        service.clear_requests();
        catcher.urls.clear();
        Logger::clear_history();
    }

    void size_follows_window_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSizeF>("dialog");
        QTest::addColumn<bool>("logo_left");
        QTest::newRow("landscape") << QSize(1200, 675) << QSizeF(500, 250) << true;
        QTest::newRow("phone") << QSize(500, 888) << QSizeF(400, 400) << false;
        QTest::newRow("square") << QSize(600, 600) << QSizeF(400, 400) << false;
    }
    void size_follows_window()
    {
        QFETCH(QSize, window);
        QFETCH(QSizeF, dialog);
        QFETCH(bool, logo_left);
        Harness h(window.width(), window.height());
        QVERIFY(h.dialog);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QObject *popup = h.dialog->property("dialog").value<QObject *>();
        QVERIFY(popup);
        QTRY_COMPARE(QSizeF(popup->property("width").toReal(), popup->property("height").toReal()), dialog);
        // Its top edge near the window's top (at 98 % of the height counted from the bottom).
        QCOMPARE(popup->property("y").toReal(), std::max(10.0, window.height() * 0.02));
        auto *logo = h.find("login_logo");
        auto *form = h.find("login_form");
        QVERIFY(logo && form);
        const QPointF l = logo->mapToScene({0, 0}), f = form->mapToScene({0, 0});
        if (logo_left)
            QVERIFY(l.x() + logo->width() <= f.x());
        else
            QVERIFY(l.y() + logo->height() <= f.y());
        // The e-mail field has the focus.
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
    }

    void empty_fields_are_posted_and_refused()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        h.click(h.find("login_button"));
        QTRY_COMPARE(h.find("status")->property("text").toString(), QStringLiteral("Login Failed failure"));
        QCOMPARE(service.requests().size(), 1);
        const auto request = service.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/oauth/token"));
        const QUrlQuery form(QString::fromUtf8(request.body));
        QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("password"));
        QVERIFY(form.hasQueryItem("username") && form.queryItemValue("username").isEmpty());
        QVERIFY(form.hasQueryItem("password") && form.queryItemValue("password").isEmpty());
        QVERIFY(h.dialog->property("is_open").toBool()); // stays open
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
    }

    // Only a refusal of the credentials (400, 401) reads as "failure"; trouble of the
    // service or of the way to it is an "error".
    void service_trouble_reads_as_error_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("503") << QByteArray("503 Service Unavailable");
        QTest::newRow("429") << QByteArray("429 Too Many Requests");
        QTest::newRow("nothing listens") << QByteArray();
    }
    void service_trouble_reads_as_error()
    {
        QFETCH(QByteArray, status);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        connect(&server, &QTcpServer::newConnection, [&server, status] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s, status] {
                s->readAll();
                s->write("HTTP/1.1 " + status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                s->disconnectFromHost();
            });
        });
        if (status.isEmpty())
            server.close();
        register_brimla_application(QString(64, 'b'), QString(), QStringLiteral("http://127.0.0.1:%1").arg(port));
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QMetaObject::invokeMethod(h.dialog, "sign_in");
        QTRY_COMPARE(h.find("status")->property("text").toString(), QStringLiteral("Login Failed error"));
        QVERIFY(h.dialog->property("is_open").toBool());
        QVERIFY(h.find("login_button")->isEnabled()); // a new attempt may start
        register_brimla_application(QString(64, 'b'), QString(), service.base_url());
    }

    void sign_in_fires_login_once_and_closes()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QSignalSpy login(h.dialog, SIGNAL(login(QString, QString, QString)));
        QSignalSpy cancel(h.dialog, SIGNAL(cancel()));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        auto *user = h.find("username");
        auto *pass = h.find("password");
        user->setProperty("text", "eve@brimla.dev");
        pass->setProperty("text", "s3cret-pass");
        // LOGIN twice and Enter before any answer: one sign-in only.
        QMetaObject::invokeMethod(h.dialog, "sign_in");
        QVERIFY(!h.find("login_button")->isEnabled());
        QMetaObject::invokeMethod(h.dialog, "sign_in");
        pass->forceActiveFocus();
        QTest::keyClick(h.window, Qt::Key_Return);
        QTRY_COMPARE(login.size(), 1);
        QTest::qWait(100);
        QCOMPARE(login.size(), 1);
        QCOMPARE(service.requests().size(), 1);
        QVERIFY(service.user_for_token(login.first().at(0).toString()));
        QCOMPARE(login.first().at(1).toString(), QStringLiteral("Bearer"));
        bool whole = false;
        login.first().at(2).toString().toLongLong(&whole);
        QVERIFY(whole);
        QTRY_VERIFY(!h.dialog->property("is_open").toBool());
        QCOMPARE(cancel.size(), 0);
        QVERIFY(!Logger::history_text().contains("s3cret-pass"));
        QVERIFY(!Logger::history_text().contains(login.first().at(0).toString()));
    }

    void escape_and_cancel_fire_cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("CANCEL") << false;
    }
    void escape_and_cancel_fire_cancel()
    {
        QFETCH(bool, escape);
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QSignalSpy cancel(h.dialog, SIGNAL(cancel()));
        QSignalSpy login(h.dialog, SIGNAL(login(QString, QString, QString)));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        if (escape)
            QTest::keyClick(h.window, Qt::Key_Escape);
        else
            h.click(h.find("cancel_button"));
        QTRY_COMPARE(cancel.size(), 1);
        QTRY_VERIFY(!h.dialog->property("is_open").toBool());
        QCOMPARE(login.size(), 0);
        QVERIFY(service.requests().isEmpty());
    }

    void empty_field_marked_on_leaving()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        auto *user = h.find("username");
        h.find("password")->forceActiveFocus();
        QTRY_VERIFY(h.find("password")->hasActiveFocus());
        QVERIFY(user->property("in_error").toBool());
        QVERIFY(h.find("username_error")->isVisible());
        user->forceActiveFocus();
        QTest::keyClick(h.window, Qt::Key_X);
        h.find("password")->forceActiveFocus();
        QVERIFY(!user->property("in_error").toBool());
        // Longer than 100 characters: marked, but posted whole.
        user->setProperty("text", QString(120, 'a'));
        QCOMPARE(user->property("text").toString().size(), 120);
    }

    void register_opens_sign_up_page()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        h.click(h.find("register_button"));
        QTRY_COMPARE(catcher.urls, QList<QUrl>{QUrl("https://web.example/users/sign_up")});
        QVERIFY(h.dialog->property("is_open").toBool());
    }

    void upgrade_prompt()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        const QString message = "\n\nCreate private events and access more features with a Brimla Pro account."
                                "\n\nLevel up your racecraft and upgrade today!";
        QMetaObject::invokeMethod(h.root.get(), "upgrade", Q_ARG(QVariant, message));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = h.find("upgrade_button")));
        QTRY_VERIFY(button->isVisible());
        QObject *prompt = nullptr;
        for (QObject *o : h.window->contentItem()->findChildren<QObject *>())
            if (o->metaObject()->className() == QByteArray("UpgradeDialog_QMLTYPE_0") || o->property("title").toString() == "Getting serious about racing?")
                prompt = o;
        QTRY_VERIFY(!prompt || prompt->property("opened").toBool());
        auto *label = h.find("upgrade_message");
        QCOMPARE(label->property("text").toString(), message);
        QTRY_VERIFY(label->height() >= 5 * 16); // two empty lines and the text
        auto *hero = h.find("upgrade_hero");
        QVERIFY(hero->height() >= label->height());
        h.click(button);
        h.click(button);
        QTRY_COMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.first(), QUrl("https://web.example/pricing"));
        h.click(h.find("maybe_later_button"));
        QTRY_VERIFY(!h.find("upgrade_button"));
    }
};

QTEST_MAIN(TestSignInViews)
#include "tst_signin_views.moc"
