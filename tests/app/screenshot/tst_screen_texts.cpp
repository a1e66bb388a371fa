// Texts of the running application's screens against the dev service, at the window sizes of a
// desktop and a phone: the sign-in dialog's error after a refused sign-in (the service's own
// message, and a long one), and the header of an event's page (its title, date and venue above
// "Competitors", and its tab's title). Every text stays inside its room or is cut with the whole text in a tooltip,
// and none is drawn over another. Screenshots: screen_texts_*.png in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "uix/testing/text_fit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::find_item;

namespace {

// What the standard OAuth server says of a wrong password, in full.
const QString LONG_REFUSAL = QStringLiteral(
    "The provided authorization grant is invalid, expired, revoked, does not match the redirection URI used in "
    "the authorization request, or was issued to another client.");

// Refuses every request with 400 and an OAuth error whose description is `description`.
class RefusingServer : public QTcpServer
{
public:
    explicit RefusingServer(const QString &description)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"error", "invalid_grant"}, {"error_description", description}})
                                    .toJson(QJsonDocument::Compact);
        connect(this, &QTcpServer::newConnection, this, [this, body] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s, body] {
                    s->readAll();
                    s->write("HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

void set_window_size(bool phone)
{
    // The window's size is chosen when the application starts.
    if (phone)
        qputenv("phone", "1");
    else
        qunsetenv("phone");
}

// The data row's name as a file name.
QString shot_name()
{
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

class TestScreenTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void sign_in_error_fits_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("long_message");
        QTest::newRow("1200x675") << false << false;
        QTest::newRow("500x888") << true << false;
        QTest::newRow("1200x675 long") << false << true;
        QTest::newRow("500x888 long") << true << true;
    }

    void sign_in_error_fits()
    {
        QFETCH(bool, phone);
        QFETCH(bool, long_message);
        set_window_size(phone);
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::Plain));
        RefusingServer refusing(LONG_REFUSAL);
        testing::ShownApp app;
        QVERIFY(app.open(long_message ? testing::dev_app_options(refusing.base(), dev.live.url().toString(), &app.store)
                                      : dev.options(&app.store)));
        QQuickWindow *window = app.window;
        QCOMPARE(window->size(), phone ? QSize(500, 888) : QSize(1200, 675));

        testing::type_sign_in(window, testing::DEMO_EMAIL, QStringLiteral("not-the-password"));
        QQuickItem *status = find_item(window->contentItem(), "status");
        QVERIFY(status);
        const QString expected = QStringLiteral("Login Failed: ") +
                                 (long_message ? LONG_REFUSAL : QStringLiteral("The provided authorization grant is invalid"));
        QTRY_COMPARE(status->property("text").toString(), expected);
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(QStringLiteral("screen_texts_sign_in_%1.png").arg(shot_name())));
        // The whole message is on screen, or in the line's tooltip.
        const QList<testing::DrawnText> texts = testing::drawn_texts(find_item(window->contentItem(), "login_content"));
        const auto line = std::find_if(texts.begin(), texts.end(), [status](const testing::DrawnText &t) { return t.item == status; });
        QVERIFY(line != texts.end());
        QVERIFY(!line->cut || line->tooltip == expected);
        if (!long_message)
            QVERIFY2(!line->cut, "the service's short message is shown whole");
        const QStringList problems = testing::text_fit_problems(texts);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The line stands between the password field and the dialog's buttons.
        QQuickItem *password = find_item(window->contentItem(), "password");
        QQuickItem *login = find_item(window->contentItem(), "login_button");
        QVERIFY(password && login);
        QVERIFY(status->mapToScene(QPointF(0, 0)).y() >= password->mapToScene(QPointF(0, password->height())).y() - 1);
        QVERIFY(status->mapToScene(QPointF(0, status->height())).y() <= login->mapToScene(QPointF(0, 0)).y() + 1);
    }

    void event_page_header_fits_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("title");
        QTest::newRow("500x888") << true << QString();
        QTest::newRow("500x888 long title") << true << QStringLiteral("Columbia Bend Club Championship, Round Three: Twilight Enduro");
        QTest::newRow("1200x675 long title") << false << QStringLiteral("Columbia Bend Club Championship, Round Three: Twilight Enduro");
    }

    void event_page_header_fits()
    {
        QFETCH(bool, phone);
        QFETCH(QString, title);
        set_window_size(phone);
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::Plain));
        // The demo's "Season Finale" at the Ashcombe Park Circuit, perhaps renamed.
        qint64 id = 0;
        for (const dev::DevEvent &event : dev.service.data().events)
            if (event.title == QLatin1String("Season Finale"))
                id = event.id;
        QVERIFY(id > 0);
        if (!title.isEmpty())
            dev.service.data().events[id].title = title;
        testing::ShownApp app;
        QVERIFY(app.open(dev.options(&app.store)));
        QVERIFY(app.sign_in());
        QQuickWindow *window = app.window;
        QQuickItem *root = app.root;
        app.frame()->on_event_selected(dev.service.base_url() + QStringLiteral("/api/v1/events/%1").arg(id));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = find_item(root, "event_screen")) && page->isVisible());
        QTRY_COMPARE(page->property("event_name").toString(), title.isEmpty() ? QStringLiteral("Season Finale") : title);
        QTRY_VERIFY(!page->property("venue_name").toString().isEmpty());
        QTRY_COMPARE(page->mapToScene(QPointF(0, 0)).x(), 0.0);
        QTest::qWait(500);
        QVERIFY(window->grabWindow().save(QStringLiteral("screen_texts_event_%1.png").arg(shot_name())));

        // The band's two lines, the track thumbnail's corner and the "Competitors" strip.
        const QList<testing::DrawnText> texts = testing::drawn_texts(page);
        QStringList shown;
        for (const testing::DrawnText &t : texts)
            shown << t.text;
        QVERIFY2(shown.contains("Competitors"), qPrintable(shown.join(" | ")));
        QQuickItem *name = find_item(page, "event_name_label");
        QQuickItem *date = find_item(page, "event_date_label");
        QVERIFY(name && date);
        QVERIFY(date->property("text").toString().endsWith(page->property("venue_name").toString()));
        QStringList problems = testing::text_fit_problems(texts);
        // The page's tab carries the title too: shrunk or cut with the whole title in a tooltip.
        problems << testing::text_fit_problems(testing::drawn_texts(find_item(root, "tab_bar")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Both lines are laid out inside the band, line spacing included: the venue line keeps
        // its room above "Competitors".
        QQuickItem *band = find_item(page, "event_band");
        QVERIFY(band);
        const QRectF band_box = band->mapRectToScene(QRectF(QPointF(0, 0), band->size()));
        for (QQuickItem *line : {name, date}) {
            const QRectF laid_out = line->mapRectToScene(line->boundingRect());
            QVERIFY2(band_box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(laid_out),
                     qPrintable(line->property("text").toString() + " " + testing::describe_rect(laid_out)));
        }
        // Neither line runs under the track thumbnail.
        QQuickItem *thumbnail = find_item(page, "event_track_view");
        QVERIFY(thumbnail);
        const double thumbnail_left = thumbnail->mapToScene(QPointF(0, 0)).x();
        for (const testing::DrawnText &t : texts)
            if (t.item == name || t.item == date)
                QVERIFY2(t.drawn.right() <= thumbnail_left, qPrintable(t.text));
    }
};

QTEST_MAIN(TestScreenTexts)
#include "tst_screen_texts.moc"
