// The sign-in dialog and the upgrade prompt, rendered, against the dev service.
#include "core/quick/item_tree.h"
#include "core/util/logger.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "views/signin/login_controller.h"

#include <cmath>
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
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"
#include "uix/testing/wait_for_frame.h"

// Drives the rendered sign-in dialog and upgrade prompt with synthetic clicks and keys, then
// checks what is shown, what the HTTP service received and what was logged. Each test builds its
// own Harness, with a fresh QML engine and window, while the dev service, the URL catcher and the
// registered application are shared by the whole run. init() empties the recorded requests, URLs
// and log before every test and data row, so a check for one request counts from zero. The tests
// open the dialog by calling its QML functions by name and wait for it to be open or focused
// before sending input.
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;

// Stands in for the browser: QDesktopServices hands it the addresses the views open, and they are
// kept in order. The handler is looked up by the name "open", so the method must stay a slot that
// takes a QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {
// Passes a null root through as "not found", so a caller can test one result for both cases.
QQuickItem *find_item(QQuickItem *item, const QString &name)
{
    return item ? tree_find_item(item, "objectName", name) : nullptr;
}

// One loaded copy of Harness.qml. The engine is declared before the root object because members
// are destroyed in reverse order, and QML objects must go before their engine. The window and
// dialog pointers own nothing: the window is the root object itself, and the dialog is read from
// one of its properties.
struct Harness
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QObject *dialog = nullptr;

    // A load failure prints the QML errors and leaves window and dialog null, since a constructor
    // has no result to return. find() and click() use the window without a check, so they need a
    // successful load.
    Harness(int w, int h)
    {
        setup_qml_engine(&engine);
        // The component is needed only to create the root object, which the unique_ptr then owns,
        // so it may go out of scope here.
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
    // Searches the live item tree anew on each call and gives null when no item has the name.
    // Tests use this both to wait for an item to appear and to see that it has gone.
    QQuickItem *find(const QString &name) const { return find_item(window->contentItem(), name); }
    // Waits until the window has drawn a frame: the layout a user would click on is done.
    void settle() const { QVERIFY(brimla::testing::wait_for_frame(window)); }
    // Clicks the middle of the item, converted to scene coordinates, which are the window's own.
    // The frame is awaited first because the position is read from the current layout; an item
    // still moving would be missed. The item must not be null.
    void click(QQuickItem *item) const
    {
        settle();
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};
// Types the text into the focused field, key by key.
void type_text(QQuickWindow *window, const QString &text)
{
    // Each character goes through Latin-1, so the text must stay within that set; the addresses
    // and passwords typed here are plain ASCII. The keys go to the window, not to a named field,
    // so the caller must have settled the focus first.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The logo beside the form (landscape) or above it.
void check_layout(const Harness &h, bool logo_left)
{
    auto *logo = h.find("login_logo");
    auto *form = h.find("login_form");
    QVERIFY(logo && form);
    // Sizes are retried because the layout may not have run yet, or may still be following a
    // resize.
    QTRY_VERIFY(logo->width() > 0 && logo->height() > 0);
    // The logo is there, decoded no larger than it is shown (it is not mipmapped).
    QTRY_COMPARE(logo->property("status").toInt(), 1); // Image.Ready
    // The picture the application decodes ahead is the one the dialog shows.
    QCOMPARE(logo->property("source").toUrl().toString(), "image://fitted/" + LoginController::logo_url());
    // The decoded size is in image pixels and the item's size in logical ones, so the item's is
    // scaled by the device pixel ratio and rounded up. An item 100.5 wide at a ratio of 1.5 covers
    // 150.75 pixels, so up to 151 are allowed.
    const QSizeF decoded = logo->property("sourceSize").toSizeF();
    const qreal dpr = logo->window()->devicePixelRatio();
    QVERIFY(decoded.width() <= std::ceil(logo->width() * dpr) && decoded.height() <= std::ceil(logo->height() * dpr));
    QVERIFY(logo->property("paintedWidth").toReal() > 0);
    // Both edges are compared in scene coordinates, as the two items may have different parents.
    // Beside means the logo's right edge does not pass the form's left edge; above means its
    // bottom edge does not pass the form's top. Touching is allowed.
    if (logo_left)
        QTRY_VERIFY(logo->mapToScene({0, 0}).x() + logo->width() <= form->mapToScene({0, 0}).x());
    else
        QTRY_VERIFY(logo->mapToScene({0, 0}).y() + logo->height() <= form->mapToScene({0, 0}).y());
}
} // namespace

// The service and the catcher are members so that they outlive every harness and keep their
// address and registration for the whole run.
class TestSignInViews : public QObject
{
    Q_OBJECT
    dev::DevService service;
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded,
        // hence before the first Harness.
        QQuickStyle::setStyle("Material");
        // The service listens before its base URL is registered below as the place the sign-in
        // requests go.
        QVERIFY(service.listen());
        service.add_account("eve@brimla.dev", "s3cret-pass", "eve");
        register_brimla_application(QString(64, 'b'), QString(), service.base_url());
        // Only https addresses are caught, which covers both pages the tests expect to open.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    // Runs before each data row as well as each plain test. Without it, a request or log line left
    // by one row would count against the next.
    void init()
    {
        service.clear_requests();
        catcher.urls.clear();
        Logger::clear_history();
    }

    // Only the landscape row gets the wide dialog with the logo at the left. The square window
    // shares the phone's size and layout, which fixes the behaviour at equal width and height.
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
        // The object that has show_login is not the popup itself; the popup, with the geometry to
        // measure, is behind its "dialog" property.
        QObject *popup = h.dialog->property("dialog").value<QObject *>();
        QVERIFY(popup);
        QTRY_COMPARE(QSizeF(popup->property("width").toReal(), popup->property("height").toReal()), dialog);
        // Centred in the window.
        QVERIFY(std::abs(popup->property("x").toReal() - (window.width() - dialog.width()) / 2) <= 1);
        // In the landscape row the top belongs at (675 - 250) / 2 = 212.5, so a pixel of tolerance
        // admits a position rounded either way.
        QVERIFY(std::abs(popup->property("y").toReal() - (window.height() - dialog.height()) / 2) <= 1);
        check_layout(h, logo_left);
        // The e-mail field has the focus.
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
    }

    // A dialog open while the window turns to a phone's shape takes the phone's layout and
    // size, and its logo stays readable.
    void window_turned_to_phone_shape()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QObject *popup = h.dialog->property("dialog").value<QObject *>();
        // The landscape height is awaited first, so that the 400 by 400 seen after the resize is a
        // real change and not the opening size.
        QTRY_COMPARE(popup->property("height").toReal(), 250.0);
        h.window->resize(500, 888);
        QTRY_COMPARE(QSizeF(popup->property("width").toReal(), popup->property("height").toReal()),
                     QSizeF(400, 400));
        QTRY_COMPARE(popup->property("y").toReal(), (888 - 400) / 2.0);
        check_layout(h, false);
        QQuickItem *logo = h.find("login_logo");
        QTRY_VERIFY2(logo->property("paintedHeight").toReal() >= 150,
                     qPrintable(QString::number(logo->property("paintedHeight").toReal())));
        // Turning back checks that the layout follows the window both ways while the same dialog
        // stays open.
        h.window->resize(1200, 675);
        QTRY_COMPARE(popup->property("height").toReal(), 250.0);
        check_layout(h, true);
    }

    // LOGIN sends nothing without an e-mail address of the right form: the field says why.
    void login_needs_an_email_address_data()
    {
        // An empty field has its own message; the other rows each break the form of an address in
        // a different place and share one.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Email is required";
        QTest::newRow("no at") << "eve.brimla.dev" << "Email is not valid";
        QTest::newRow("nothing after at") << "eve@" << "Email is not valid";
        QTest::newRow("blank inside") << "eve @brimla.dev" << "Email is not valid";
    }
    void login_needs_an_email_address()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        // Input waits for both the focus and the open state, because the typed keys go to whatever
        // has the focus at that moment.
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        type_text(h.window, email);
        h.click(h.find("password"));
        type_text(h.window, "s3cret-pass");
        h.click(h.find("login_button"));
        QTRY_VERIFY(h.find("username_error")->isVisible());
        QCOMPARE(h.find("username_error")->property("text").toString(), message);
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        // Absence cannot be awaited, so a fixed pause gives a request sent by mistake time to
        // arrive before the list is checked. The status line must stay empty too, as this error
        // belongs to the field.
        QTest::qWait(200);
        QVERIFY(service.requests().isEmpty());
        QCOMPARE(h.find("status")->property("text").toString(), QString());
        QVERIFY(h.dialog->property("is_open").toBool());
        // Corrected, the sign-in goes out.
        h.find("username")->setProperty("text", "eve@brimla.dev");
        h.click(h.find("login_button"));
        // Exactly one request also shows that the earlier LOGIN sent nothing, even late.
        QTRY_COMPARE(service.requests().size(), 1);
        QVERIFY(!h.find("username_error")->isVisible());
    }

    // A refusal reads the service's own message; the request posted the fields as typed.
    void refused_sign_in_reads_the_service_message()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        type_text(h.window, "eve@brimla.dev");
        // This test stays on the keyboard throughout: Tab moves from the address to the password,
        // and Return in the password field submits.
        QTest::keyClick(h.window, Qt::Key_Tab);
        QTRY_VERIFY(h.find("password")->hasActiveFocus());
        type_text(h.window, "wrong-pass");
        QTest::keyClick(h.window, Qt::Key_Return);
        QTRY_COMPARE(h.find("status")->property("text").toString(),
                     QStringLiteral("Login Failed: The provided authorization grant is invalid"));
        // The answer is already on screen, so its request has been recorded and the count needs no
        // retry.
        QCOMPARE(service.requests().size(), 1);
        const auto request = service.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/oauth/token"));
        // The body is form-encoded like a URL query. Full decoding turns an @ sent as %40 back
        // into the character that was typed.
        const QUrlQuery form(QString::fromUtf8(request.body));
        QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("password"));
        QCOMPARE(form.queryItemValue("username", QUrl::FullyDecoded), QStringLiteral("eve@brimla.dev"));
        QCOMPARE(form.queryItemValue("password", QUrl::FullyDecoded), QStringLiteral("wrong-pass"));
        QVERIFY(h.dialog->property("is_open").toBool()); // stays open
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        // The failure must leave a trace in the log, but the typed password must not appear in it.
        QVERIFY(Logger::history_text().contains("LoginScreen: Login failed failure"));
        QVERIFY(!Logger::history_text().contains("wrong-pass"));
    }

    // Trouble of the service or of the way to it: the kind "error", or the reason when
    // there is one.
    void service_trouble_reads_as_error_data()
    {
        // An empty status is the sign for a closed port. The first two rows get an HTTP answer and
        // no reason in the text, while the refused connection has a reason to show.
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("503") << QByteArray("503 Service Unavailable") << "Login Failed error";
        QTest::newRow("429") << QByteArray("429 Too Many Requests") << "Login Failed error";
        QTest::newRow("nothing listens") << QByteArray() << "Login Failed: Connection Refused";
    }
    void service_trouble_reads_as_error()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, text);
        // A bare TCP server takes the dev service's place here, so that the test decides the
        // status line, or whether anything answers at all.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // The port was picked by the system, and it must be read before the server may be closed
        // below, since a closed server reports port 0.
        const quint16 port = server.serverPort();
        connect(&server, &QTcpServer::newConnection, [&server, status] {
            QTcpSocket *s = server.nextPendingConnection();
            // The status is copied into both handlers, which run later from the event loop. The
            // socket is also the context object, so the connection ends with it.
            connect(s, &QTcpSocket::readyRead, s, [s, status] {
                s->readAll();
                // The reply is sent on the first data, without parsing the request. The length of
                // 2 is that of the body "{}", and disconnectFromHost() lets the written bytes go
                // out before it closes.
                s->write("HTTP/1.1 " + status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                s->disconnectFromHost();
            });
        });
        if (status.isEmpty())
            server.close();
        register_brimla_application(QString(64, 'b'), QString(), QStringLiteral("http://127.0.0.1:%1").arg(port));
        // A failed check returns from the function early, so the shared registration is restored
        // by a guard; otherwise later tests would post to this port. The harness is declared after
        // the guard and is therefore destroyed before the restore.
        const auto restore = qScopeGuard(
            [this] { register_brimla_application(QString(64, 'b'), QString(), service.base_url()); });
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        h.find("username")->setProperty("text", "eve@brimla.dev");
        // Calls the dialog's function directly with the password left empty, and the attempt still
        // goes out: the expected texts come from the connection.
        QMetaObject::invokeMethod(h.dialog, "sign_in");
        QTRY_COMPARE(h.find("status")->property("text").toString(), text);
        QVERIFY(h.dialog->property("is_open").toBool());
        QVERIFY(h.find("login_button")->isEnabled()); // a new attempt may start
    }

    void sign_in_fires_login_once_and_closes()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        // The spies are attached before the dialog is shown, so no signal can slip by before
        // counting starts.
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
        // Checked before the event loop runs again, so the button must be disabled within the
        // sign_in call itself and not on the answer.
        QVERIFY(!h.find("login_button")->isEnabled());
        QMetaObject::invokeMethod(h.dialog, "sign_in");
        pass->forceActiveFocus();
        QTest::keyClick(h.window, Qt::Key_Return);
        QTRY_COMPARE(login.size(), 1);
        // The first signal is already counted; the pause leaves room for a second one, which would
        // show that a repeated attempt got through.
        QTest::qWait(100);
        QCOMPARE(login.size(), 1);
        QCOMPARE(service.requests().size(), 1);
        // The signal carries the token, its type and a third value, all as strings. The token must
        // be one the service knows, and the third must read as a whole number.
        QVERIFY(service.user_for_token(login.first().at(0).toString()));
        QCOMPARE(login.first().at(1).toString(), QStringLiteral("Bearer"));
        bool whole = false;
        login.first().at(2).toString().toLongLong(&whole);
        QVERIFY(whole);
        QTRY_VERIFY(!h.dialog->property("is_open").toBool());
        // The dialog also closes after a success, and that closing must not be reported as a
        // cancel.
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
    // Both ways out must behave alike: one cancel, no login, nothing sent. The focus is awaited
    // first so that the Escape key reaches the open dialog.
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

    // Withdrawn (a stored sign-in arrived after all): closed, and neither event fires.
    void withdraw_closes_quietly()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QSignalSpy cancel(h.dialog, SIGNAL(cancel()));
        QSignalSpy login(h.dialog, SIGNAL(login(QString, QString, QString)));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QMetaObject::invokeMethod(h.dialog, "withdraw");
        QTRY_VERIFY(!h.dialog->property("is_open").toBool());
        // A signal fired only after the closing would be missed by an immediate check, so the
        // event loop runs a little longer.
        QTest::qWait(50);
        QCOMPARE(cancel.size(), 0);
        QCOMPARE(login.size(), 0);
    }

    // Nothing is marked before the user has been in a field: not when the dialog gives the
    // e-mail field its focus, nor when the dialog takes the focus while opening.
    void fresh_dialog_shows_no_error()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        // The focus passes to the dialog's own button row and back, as when it is reopened.
        h.find("login_button")->forceActiveFocus();
        // Focus is moved by code here, not by clicks or keys, and the empty field is left without
        // being marked. The test of a field marked on leaving makes the same move with the mouse
        // and expects the error.
        h.find("username")->forceActiveFocus();
        h.find("cancel_button")->forceActiveFocus();
        QTest::qWait(100);
        QVERIFY(!h.find("username_error")->isVisible());
        QVERIFY(!h.find("password_error")->isVisible());
    }

    void empty_field_marked_on_leaving()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        auto *user = h.find("username");
        // Into the e-mail field and out of it again, empty.
        h.click(user);
        h.click(h.find("password"));
        // Once the password field has the focus, the e-mail field has been left, so the error can
        // be checked without retries.
        QTRY_VERIFY(h.find("password")->hasActiveFocus());
        QVERIFY(user->property("in_error").toBool());
        QVERIFY(h.find("username_error")->isVisible());
        QCOMPARE(h.find("username_error")->property("text").toString(), QStringLiteral("Email is required"));
        // Typed into and left again: clear.
        h.click(user);
        // A single letter is no valid address, yet it clears the mark: leaving the field only asks
        // for some text, and the form of the address is judged on LOGIN.
        QTest::keyClick(h.window, Qt::Key_X);
        QTest::keyClick(h.window, Qt::Key_Tab);
        QTRY_VERIFY(h.find("password")->hasActiveFocus());
        QVERIFY(!user->property("in_error").toBool());
        QVERIFY(!h.find("username_error")->isVisible());
        // The password field, left empty after the user was in it.
        h.click(user);
        // The password field was entered by click and by Tab and never typed into, so returning to
        // the address marks it as well.
        QVERIFY(h.find("password_error")->isVisible());
        QCOMPARE(h.find("password_error")->property("text").toString(), QStringLiteral("Password is required"));
    }

    // The e-mail field counts against 100 characters and marks a longer address, which is
    // still posted whole; the password field gives away nothing of its length.
    void lengths()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.find("username")->hasActiveFocus());
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        // 110 letters and the 11 characters of "@brimla.dev" make 121, the number expected in the
        // counter.
        const QString longest = QString(110, 'a') + QStringLiteral("@brimla.dev");
        type_text(h.window, longest);
        auto *user = h.find("username");
        QCOMPARE(user->property("text").toString(), longest); // not cut
        auto *count = h.find("username_length");
        QVERIFY(count && count->isVisible());
        QCOMPARE(count->property("text").toString(), QStringLiteral("121/100"));
        QCOMPARE(count->property("color").value<QColor>(), QColor("#e57373")); // marked
        h.click(h.find("password"));
        type_text(h.window, "twelve-chars");
        QVERIFY(count->isVisible()); // a longer text stays marked
        // The password counter may be missing altogether or merely hidden; both pass.
        QVERIFY(!h.find("password_length") || !h.find("password_length")->isVisible());
        // The typed password has 12 characters, so a counter would read "12/100". Looking through
        // the form's items by text finds one under whatever object name it has.
        for (QQuickItem *item : h.find("login_form")->findChildren<QQuickItem *>())
            QVERIFY2(!(item->isVisible() && item->property("text").toString() == "12/100"), "the password's length shows");
        h.click(h.find("login_button"));
        QTRY_COMPARE(service.requests().size(), 1);
        const QUrlQuery form(QString::fromUtf8(service.requests().first().body));
        QCOMPARE(form.queryItemValue("username", QUrl::FullyDecoded), longest);
        // Shorter than the limit again: the count is plain.
        user->setProperty("text", "eve@brimla.dev");
        // The new address has 14 characters. Setting the text from code must update both the count
        // and its colour.
        QCOMPARE(count->property("text").toString(), QStringLiteral("14/100"));
        QCOMPARE(count->property("color").value<QColor>(), QColor("#9e9e9e"));
    }

    void register_opens_sign_up_page()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        QMetaObject::invokeMethod(h.dialog, "show_login");
        QTRY_VERIFY(h.dialog->property("is_open").toBool());
        h.click(h.find("register_button"));
        // Comparing the whole list also proves that the click opened the page once and opened
        // nothing else.
        QTRY_COMPARE(catcher.urls, QList<QUrl>{QUrl("https://web.example/users/sign_up")});
        QVERIFY(h.dialog->property("is_open").toBool());
    }

    void upgrade_prompt()
    {
        Harness h(1200, 675);
        QVERIFY(QTest::qWaitForWindowExposed(h.window));
        const QString message = "\n\nCreate private events and access more features with a Brimla Pro account."
                                "\n\nLevel up your racecraft and upgrade today!";
        // The prompt is opened through the root object, not the sign-in dialog. An untyped QML
        // function takes its parameters as QVariant, so the argument has to be passed as one.
        QMetaObject::invokeMethod(h.root.get(), "upgrade", Q_ARG(QVariant, message));
        QQuickItem *button = nullptr;
        // The assignment is part of the retried condition, so the lookup is repeated until the
        // prompt's content exists.
        QTRY_VERIFY((button = h.find("upgrade_button")));
        QTRY_VERIFY(button->isVisible());
        // A popup is not itself an item, so the search by item name cannot return it; it is picked
        // out among all child objects by its title.
        QObject *prompt = nullptr;
        for (QObject *o : h.window->contentItem()->findChildren<QObject *>())
            if (o->property("title").toString() == QLatin1String("Getting serious about racing?"))
                prompt = o;
        QVERIFY2(prompt, "no upgrade prompt with its title");
        QTRY_VERIFY(prompt->property("opened").toBool());
        auto *label = h.find("upgrade_message");
        QCOMPARE(label->property("text").toString(), message);
        // The line breaks give five lines: two empty, a sentence, one empty and a sentence. At 16
        // each that is a height of at least 80, which a label that dropped the empty lines would
        // miss.
        QTRY_VERIFY(label->height() >= 5 * 16); // two empty lines and the text
        auto *hero = h.find("upgrade_hero");
        QVERIFY(hero->height() >= label->height());
        // Each click opens the page and the prompt stays up, so the second click finds the button
        // still there and two addresses are caught.
        h.click(button);
        h.click(button);
        QTRY_COMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.first(), QUrl("https://web.example/pricing"));
        h.click(h.find("maybe_later_button"));
        // Closing removes the content from the tree, so the button is looked up afresh instead of
        // through the earlier pointer, which may no longer be valid.
        QTRY_VERIFY(!h.find("upgrade_button"));
    }
};

// Supplies main(), which creates the application object and runs the private slots. The moc output
// is included after it because the Q_OBJECT classes are defined in a source file, not a header.
QTEST_MAIN(TestSignInViews)
#include "tst_signin_views.moc"
