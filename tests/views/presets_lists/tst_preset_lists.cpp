// The preset lists, the details and the rating and report dialogs, driven as a user would
// against the dev service on loopback: the system list and its update, the cloud lists with
// search, paging and RETRY, the owners' rows, the stars, and the service calls of the dialogs.
#include "core/connection/brimla_service.h"
#include "core/presets/preset_manager.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_preset_demo.h"
#include "tools/dev_service/dev_service.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/text_fit.h"
#include "uix/theme/icons.h"
#include "views/presets/lists/preset_view_rules.h"

#include <QDir>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace brimla;
using namespace brimla::dev;
using brimla::testing::RenderHarness;
using brimla::testing::drawn_texts;
using brimla::testing::text_fit_problems;

namespace {

// One id for all registrations of this test program: registering it again with another address
// moves an existing client there, which the retry test relies on.
const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The name has to be one the icon table knows, because the code point looked up is dereferenced
// without a test.
QString mdi(const char *name) { return icons::glyph_text(*icons::mdi_code_point(QString::fromLatin1(name))); }

// The service signed in as user 1, with the demo presets.
struct SignedIn
{
    // The order matters: the demo data and the catalogue are in place before the service listens,
    // and base_url() is read only after listen(). The token and the account both name user 1, so
    // the service and the client agree on whose presets are the user's own.
    SignedIn()
    {
        add_preset_demo(service.data());
        catalogue.attach(service);
        service.listen();
        register_brimla_application(APP_ID, QString(), service.base_url());
        BrimlaToken token;
        token.token = service.issue_token(1);
        token.token_type = QStringLiteral("Bearer");
        auto api = std::make_shared<BrimlaAPI>(token);
        BrimlaAccount account;
        account.user_uri = service.base_url() + QStringLiteral("/api/v1/users/1");
        api->brimla_account = account;
        brimla = std::make_unique<BrimlaService>(api);
    }
    // Takes the application registration away so that it does not carry over into the next test.
    // The body runs before the members are destroyed, so the service is still alive here.
    ~SignedIn() { unregister_brimla_application(); }

    // The path has to match exactly and the query is kept apart from it, so "/api/v1/presets"
    // counts pages of the list whatever their parameters, but not "/api/v1/presets/2/ratings". The
    // order of arrival is kept, which makes first() and last() meaningful.
    QList<DevRecordedRequest> requests(const QString &path) const
    {
        QList<DevRecordedRequest> out;
        for (const DevRecordedRequest &r : service.requests())
            if (r.path == path)
                out.append(r);
        return out;
    }
    // Ids of the visible "brimla_dash" presets, as the service lists them.
    QList<qint64> dash_ids(bool own) const
    {
        QList<qint64> ids;
        // Private presets are left out even when only the user's own are wanted. With own set to
        // false the owner does not matter.
        for (const DevPreset &p : service.data().presets)
            if (p.type == QLatin1String("brimla_dash") && !p.is_private && (!own || p.user_id == 1))
                ids.append(p.id);
        return ids;
    }

    // Members are destroyed in reverse order, so the client in brimla goes before the service it
    // talks to.
    DevService service;
    DevCatalogue catalogue;
    std::unique_ptr<BrimlaService> brimla;
};

// The view in a page of its own, with %1 filled in as true for everybody's presets or false for
// the user's own. The three arrays record the preset ids of the signals in order. push() changes
// an array in place without a change signal, so the tests read the properties again and again
// instead of spying on them.
const char *SHARED_QML = R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    anchors.fill: parent
    property alias view: view
    property var selected: []
    property var rated: []
    property var reported: []
    Toast { global: true }
    SharedPresetsView {
        id: view
        anchors.fill: parent
        mapping_type: "brimla_dash"
        public_: %1
        onPreset_selected: preset => parent.selected.push(preset.preset_id)
        onRate_requested: preset => parent.rated.push(preset.preset_id)
        onReport_requested: (widget, preset) => parent.reported.push(preset.preset_id)
    }
}
)";

// Searches the whole subtree by objectName and gives nullptr when nothing has that name.
QQuickItem *find(QQuickItem *root, const char *name) { return root->findChild<QQuickItem *>(QString::fromLatin1(name)); }

// A list view makes items only for rows in or near its visible part, so the result is null for a
// row far outside it. Scroll to the row first.
QQuickItem *row_at(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

qint64 preset_id_of(QQuickItem *row)
{
    return row->property("preset").value<BrimlaPreset>().preset_id.toLongLong();
}

// Reads the model and not the drawn rows, so presets scrolled out of view are counted too and the
// order is that of the list.
QList<qint64> listed_ids(QQuickItem *list)
{
    QList<qint64> ids;
    for (const QVariant &row : list->property("model").toList())
        ids.append(row.toMap().value("preset").value<BrimlaPreset>().preset_id.toLongLong());
    return ids;
}

// The position is measured from the item's top left corner. A negative x, as in the default, means
// the middle of the item.
void click(RenderHarness &h, QQuickItem *item, QPointF at = {-1, -1})
{
    const QRect r = RenderHarness::item_rect(item);
    const QPoint p = at.x() < 0 ? r.center() : r.topLeft() + at.toPoint();
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, p);
}

// The dialog of that title now open in the window, or nullptr.
QObject *opened_dialog(RenderHarness &h, const QString &title)
{
    // A closed dialog can stay in the object tree for a while, so the title alone is not enough
    // and "opened" has to be true as well.
    for (QObject *o : h.window()->findChildren<QObject *>())
        if (o->property("title").toString() == title && o->property("opened").toBool())
            return o;
    return nullptr;
}

// Compares the text as it was given, colour tags included, so the red report button is found only
// by its full "[color=DB6B6B]...[/color]" text. Entries that are no objects are passed over, and
// nullptr means no such button.
QObject *dialog_button(QObject *dialog, const QString &text)
{
    for (const QVariant &b : dialog->property("buttons").toList()) {
        QObject *button = b.value<QObject *>();
        if (button && button->property("text").toString() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Each test builds its own service, store or window as locals, so no lists or requests carry over.
// Two kinds of time run side by side: delays inside the views follow m_clock through advance(),
// while network answers need real time, which the QTRY macros and qWait give them.
class TestPresetLists : public QObject
{
    Q_OBJECT

    ManualClock m_clock;

    // The clock moves by steps so that answers arriving meanwhile are handled.
    void advance(double seconds) { m_clock.advance(seconds); }

private slots:
    // The log is emptied because some tests look for an error line in it. A line left by an
    // earlier row would otherwise count for the next one.
    void init()
    {
        Logger::clear_history();
        Clock::set_default_clock(&m_clock);
    }
    void cleanup() { Clock::set_default_clock(nullptr); }

    // The rows 3.2 and 3.5 enclose the limit for the half star: a remainder of 0.2 still shows an
    // empty fourth star, a remainder of 0.5 a half one.
    void stars_show_the_rating_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QStringList>("shown"); // line 2: "F" filled full, "H" filled half, "E" empty full
        QTest::newRow("0") << 0.0 << QStringList{"E", "E", "E", "E", "E"};
        QTest::newRow("3.2") << 3.2 << QStringList{"F", "F", "F", "E", "E"};
        QTest::newRow("3.5") << 3.5 << QStringList{"F", "F", "F", "H", "E"};
        QTest::newRow("4.5") << 4.5 << QStringList{"F", "F", "F", "F", "H"};
        QTest::newRow("5") << 5.0 << QStringList{"F", "F", "F", "F", "F"};
    }
    // The text has two lines. The first is five empty stars whatever the rating, and only the
    // second depends on it: 3.5 gives three full stars, a half one and an empty one.
    void stars_show_the_rating()
    {
        QFETCH(double, rating);
        QFETCH(QStringList, shown);
        const QString filled = "[color=fbbf24]", empty = "[color=606060]";
        const QString text = preset_views::generate_stars(rating, 5, QColor("#fbbf24"), QColor("#606060"));
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString(empty + mdi("star") + "[/color]").repeated(5));
        QString expected;
        // A half star has the filled colour and differs only in its glyph, so the colour is chosen
        // by "E" and the glyph by "H".
        for (const QString &s : shown)
            expected += (s == "E" ? empty : filled) + mdi(s == "H" ? "star-half" : "star") + "[/color]";
        QCOMPARE(lines[1], expected);
    }

    void highlight_of_a_dashboard_ratio()
    {
        BrimlaPreset dash;
        dash.preset_data = QVariantMap{{"dash_aspect_ratio", "16:9"}};
        const QString text = preset_views::highlight_text(QVariant::fromValue(dash));
        // The whole markup is compared, icon font tags included, so a change in the size or order
        // of the tags shows here. The ratio follows after one space.
        QCOMPARE(text, "[b][size=16dp][font=default_icon_font][/b]" + mdi("aspect-ratio") + "[/font][/size] 16:9");
        // A local dashboard preset carries it in its mapping; gauge presets carry none.
        QCOMPARE(preset_views::highlight_text(QVariantMap{{"mapping", QVariantMap{{"dash_aspect_ratio", "4:3"}}}}).right(5),
                 "] 4:3");
        BrimlaPreset gauge;
        gauge.preset_data = QVariantMap{{"needle_color", QVariantList{1, 0, 0, 1}}};
        // A preset without a ratio gives an empty text, not an icon with nothing behind it.
        QCOMPARE(preset_views::highlight_text(QVariant::fromValue(gauge)), QString());
        // A ratio is the preset's own text: brackets in it never become tags.
        dash.preset_data = QVariantMap{{"dash_aspect_ratio", "[b]x[/b]"}};
        // Only the end is compared, because the icon before it brings real tags. Each "[" of the
        // ratio has become "&bl;" and each "]" has become "&br;", so "[b]x[/b]" is drawn letter by
        // letter and not in bold.
        QVERIFY(preset_views::highlight_text(QVariant::fromValue(dash)).endsWith("&bl;b&br;x&bl;/b&br;"));
    }

    // An empty second column means that the picture is not loaded. Host and port both have to
    // match, so port 4001 on the same host is refused, while a path without a host is completed
    // with the service's address.
    void pictures_only_from_the_service_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("on the service") << "http://127.0.0.1:4000/previews/p.png" << "http://127.0.0.1:4000/previews/p.png";
        QTest::newRow("relative") << "/previews/p.png" << "http://127.0.0.1:4000/previews/p.png";
        QTest::newRow("other host") << "http://evil.example/p.png" << "";
        QTest::newRow("other port") << "http://127.0.0.1:4001/p.png" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("qrc") << "qrc:/qt/qml/Brimla/Views/signin/brimla_logo_400px.png" << "";
        QTest::newRow("data") << "data:image/png;base64,AAAA" << "";
        QTest::newRow("empty") << "" << "";
    }
    void pictures_only_from_the_service()
    {
        QFETCH(QString, address);
        QFETCH(QString, loaded);
        QCOMPARE(preset_views::service_image_url(address, QUrl("http://127.0.0.1:4000/")).toString(), loaded);
    }

    void system_presets_listed_and_updated_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("update") << false;
        QTest::newRow("update fails") << true;
    }
    // Runs the update against a service holding one preset more than the local store. On success
    // the list grows by that one; when the requests fail it keeps its old rows, logs the error and
    // shows a dialog.
    void system_presets_listed_and_updated()
    {
        QFETCH(bool, fail);
        QTemporaryDir dir;
        DevService service;
        DevCatalogue catalogue;
        catalogue.attach(service);
        QVERIFY(service.listen() != 0);
        // The store writes into a temporary directory, so presets from an earlier run cannot
        // change the counts.
        PresetManager store(dir.path(), QStringLiteral(BRIMLA_BASE_DIR));
        // With a delay of 0.01 s the repeated attempts of the failing row are over quickly.
        store.set_retry_delay(0.01);
        store.init({}, {}, {});
        store.set_catalogue_base_url(service.base_url());
        // Taken before the new mapping is put on the service, so it is the number of presets known
        // without an update.
        const int local = store.get_presets_by_type("brimla_dash").size();
        QVERIFY(local > 0);
        // Starts from a copy of an existing mapping so that the other fields a mapping needs are
        // there. The new id makes it an addition instead of a new version of the copied one.
        QJsonObject added = catalogue.mappings().first();
        added.insert("id", 4242);
        added.insert("name", "Added on the service");
        added.insert("mapping_type", "brimla_dash");
        added.insert("updated", "2030-01-01T00:00:00Z");
        catalogue.put_mapping(added);
        // The count of 100 is meant to outlast the repeated attempts, so the update fails as a
        // whole and does not recover on a later try.
        if (fail)
            catalogue.fail_next(100, "/api/v1/mappings");

        RenderHarness h(QSize(600, 700));
        QQuickItem *root = h.show("import QtQuick\nimport Brimla.Uix\nimport Brimla.Views\n"
                                  "SystemPresetsView { anchors.fill: parent; mapping_type: 'brimla_dash' }");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        root->setProperty("preset_manager", QVariant::fromValue<QObject *>(&store));
        QQuickItem *list = find(root, "presets_list");
        QQuickItem *update = find(root, "update_button");
        QVERIFY(!update->isEnabled());
        advance(0.1);
        QCOMPARE(list->property("count").toInt(), 0); // rebuilt 0.2 s after the store is set
        advance(0.1);
        QCOMPARE(list->property("count").toInt(), local);
        QVERIFY(update->isEnabled());
        // The list has to keep the store's order, so its first row carries the name of the store's
        // first preset.
        QCOMPARE(row_at(list, 0)->property("name").toString(), store.get_presets_by_type("brimla_dash").first().second.name);

        click(h, update);
        QTRY_VERIFY(!update->isEnabled());
        QObject *popup = root->property("_update_popup").value<QObject *>();
        QVERIFY(popup);
        QCOMPARE(popup->property("title").toString(), "Checking for updates");
        // The answers need real time and their handling may need the clock, so each round gives
        // both a turn; advance(0) does so without moving the time. The loop ends after 200 rounds
        // of 20 ms, about 4 s, even if the popup is still there, hence the check after it.
        for (int i = 0; i < 200 && root->property("_update_popup").value<QObject *>(); ++i) {
            QTest::qWait(20);
            advance(0);
        }
        QVERIFY(!root->property("_update_popup").value<QObject *>());
        advance(0);
        QTRY_VERIFY(update->isEnabled());
        // With a failed update the rows shown before have to stay, and no partial result may
        // appear.
        QCOMPARE(list->property("count").toInt(), fail ? local : local + 1);
        const bool error_logged = Logger::history_text().contains("PresetBrowserView: Error updating: ");
        QCOMPARE(error_logged, fail);
        if (fail) {
            QTRY_VERIFY(opened_dialog(h, "Error Updating"));
        } else {
            // That no dialog appears cannot be waited for as an event, so a fixed 100 ms pass
            // before looking.
            QTest::qWait(100);
            QVERIFY(!opened_dialog(h, "Error Updating"));
        }
    }

    // Follows the public list from its first request to its last page, then checks what the rows
    // allow depending on who owns the preset.
    void shared_presets_paged_and_owned()
    {
        SignedIn s;
        // The service's own page size is far above ten, so the ten rows of the first page come
        // from the per_page=10 that the view sends.
        s.service.set_page_size(100);
        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = h.show(QByteArray(SHARED_QML).replace("%1", "true"));
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem *view = root->property("view").value<QQuickItem *>();
        QQuickItem *list = find(view, "presets_list");
        view->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        advance(0);
        QVERIFY(s.requests("/api/v1/presets").isEmpty()); // hidden until shown
        // Setting the service alone asks for nothing; on_show is what starts the first request,
        // and the tests have to call it themselves.
        QMetaObject::invokeMethod(view, "on_show");
        const QList<qint64> all = s.dash_ids(false);
        // The paging below needs a second page. With ten presets a page and two requests for the
        // whole list, the demo data must hold between 11 and 20 such presets.
        QVERIFY(all.size() > 10);
        QTRY_COMPARE(listed_ids(list), all.mid(0, 10));
        const QUrlQuery first(s.requests("/api/v1/presets").first().query);
        QCOMPARE(first.queryItemValue("type"), "brimla_dash");
        QCOMPARE(first.queryItemValue("per_page"), "10");
        QVERIFY(!first.hasQueryItem("search"));

        // Near the end, the next page once; the last page stops the asking.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        advance(0.2);
        QTRY_COMPARE(listed_ids(list), all);
        // One request for each page: scrolling near the end must not ask twice for the same page.
        QCOMPARE(s.requests("/api/v1/presets").size(), 2);
        // Once more at the end with everything loaded. The fixed 100 ms give an unwanted third
        // request time to arrive before the count is taken.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        advance(0.2);
        QTest::qWait(100);
        QCOMPARE(s.requests("/api/v1/presets").size(), 2);

        // The signed-in user's own preset: no "more" button, stars inert; another's: both.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTest::qWait(50);
        // A wheel notch scrolls 114.
        const double top = list->property("contentY").toDouble();
        const QPointF inside = RenderHarness::item_rect(list).center();
        // QTest has no wheel call in use here, so the event is built by hand: an angle of -120 is
        // one notch downwards. sendEvent() handles it before returning, so contentY can be
        // compared right after.
        QWheelEvent wheel(inside, h.window()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(h.window(), &wheel);
        QCOMPARE(list->property("contentY").toDouble(), top + 114);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTest::qWait(50);
        QQuickItem *own = nullptr, *other = nullptr;
        // One preset of user 1 and one of somebody else have to be among the first four rows. If
        // there are several of a kind, the last one found is used.
        for (int i = 0; i < 4; ++i) {
            QQuickItem *row = row_at(list, i);
            const qint64 owner = s.service.data().presets.value(preset_id_of(row)).user_id;
            (owner == 1 ? own : other) = row;
        }
        QVERIFY(own && other);
        QCOMPARE(own->property("preset_owner_type").toString(), "user");
        QCOMPARE(other->property("preset_owner_type").toString(), "other");
        QQuickItem *own_more = own->property("more_button").value<QQuickItem *>();
        QQuickItem *other_more = other->property("more_button").value<QQuickItem *>();
        QVERIFY(!own_more->isVisible());
        QVERIFY(other_more->isVisible());
        // The own preset is clicked first, then the other one. The wait between them is longer
        // than the release delay, so both taps have been handled when the list of rated ids is
        // compared, and only the other preset may be in it.
        click(h, own->property("stars").value<QQuickItem *>());
        advance(0.25);
        click(h, other->property("stars").value<QQuickItem *>());
        advance(0.25); // a pulse button releases 0.2 s after the press
        QTRY_COMPARE(root->property("rated").toList(), QVariantList{preset_id_of(other)});
        // The inert stars let the tap through to the row.
        QCOMPARE(root->property("selected").toList().value(0).toLongLong(), preset_id_of(own));
        // The "more" button hands over its own row's preset, so exactly the other preset's id has
        // to be recorded.
        click(h, other_more);
        advance(0.25);
        QTRY_COMPARE(root->property("reported").toList(), QVariantList{preset_id_of(other)});
    }

    // Uses the list of the user's own presets, which has its own path on the service, and counts
    // requests to see that typing is gathered into one search.
    void own_presets_searched()
    {
        SignedIn s;
        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = h.show(QByteArray(SHARED_QML).replace("%1", "false"));
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem *view = root->property("view").value<QQuickItem *>();
        QQuickItem *list = find(view, "presets_list");
        QQuickItem *info = find(view, "info_label");
        view->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        QMetaObject::invokeMethod(view, "on_show");
        QTRY_COMPARE(listed_ids(list), s.dash_ids(true).mid(0, 10));
        QCOMPARE(s.requests("/api/v1/users/me/presets").size(), 1);

        QQuickItem *field = find(view, "search_field");
        field->forceActiveFocus();
        // Twelve letters are typed without moving the clock, so they all fall within the delay and
        // have to end in a single request carrying the full word.
        for (const char c : QByteArray("nosuchpreset"))
            QTest::keyClick(h.window(), c);
        // The search starts 0.5 s after the last letter: after 0.4 s the count is still 1, after
        // another 0.1 s the second request follows.
        advance(0.4);
        QTest::qWait(50);
        QCOMPARE(s.requests("/api/v1/users/me/presets").size(), 1);
        advance(0.1);
        QTRY_COMPARE(s.requests("/api/v1/users/me/presets").size(), 2);
        QCOMPARE(QUrlQuery(s.requests("/api/v1/users/me/presets").last().query).queryItemValue("search"), "nosuchpreset");
        QTRY_COMPARE(info->property("text").toString(), "No presets found!");
        QVERIFY(listed_ids(list).isEmpty());

        // Emptied: no search value, and the hint to save a first preset when nothing is found.
        s.service.data().presets.clear();
        QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(h.window(), Qt::Key_Backspace);
        QCOMPARE(field->property("text").toString(), QString());
        advance(0.5);
        QTRY_COMPARE(s.requests("/api/v1/users/me/presets").size(), 3);
        // An empty field has to leave the parameter out altogether instead of sending an empty
        // value.
        QVERIFY(!QUrlQuery(s.requests("/api/v1/users/me/presets").last().query).hasQueryItem("search"));
        QTRY_COMPARE(info->property("text").toString(), "No presets found! Try saving your first one.");
    }

    // Lets the first page fail on a dead address, then corrects the address and presses the
    // snackbar's button, which has to load the same first page.
    void retry_after_a_failed_first_page()
    {
        SignedIn s;
        // Borrows a free port from the system and gives it back at once. Nothing listens there
        // afterwards, so a connection is refused quickly and the test need not wait for a timeout.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // Replaces the address registered by SignedIn. It has to come before on_show, which sends
        // the first request.
        register_brimla_application(APP_ID, QString(), dead);

        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = h.show(QByteArray(SHARED_QML).replace("%1", "true"));
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem *view = root->property("view").value<QQuickItem *>();
        view->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        QMetaObject::invokeMethod(view, "on_show");
        // The snackbar is made only once the load has failed, so the property is waited for first
        // and the opened state after it.
        QTRY_VERIFY(view->property("_snackbar").value<QObject *>());
        QObject *snackbar = view->property("_snackbar").value<QObject *>();
        QTRY_VERIFY(snackbar->property("opened").toBool());
        QCOMPARE(snackbar->property("text").toString(), "Could not load - check your connection");
        // The view must have left its loading state, or it would still count as busy when the
        // button asks for the page again.
        QCOMPARE(view->property("loading").toBool(), false);

        // The working address has to be back before the button is pressed, since the retry sends
        // its request straight away.
        register_brimla_application(APP_ID, QString(), s.service.base_url());
        QMetaObject::invokeMethod(snackbar, "button_pressed");
        QTRY_COMPARE(listed_ids(find(view, "presets_list")), s.dash_ids(false).mid(0, 10));
    }

    void touch_sets_the_rating()
    {
        RenderHarness h(QSize(400, 200));
        QQuickItem *stars = h.show("import QtQuick\nimport Brimla.Views\n"
                                   "StarRatingWidget { x: 20; y: 20; interactive: true; font_size: 40 }");
        QVERIFY2(stars, qPrintable(h.errors().join('\n')));
        QCOMPARE(stars->property("rating").toDouble(), 1.0);
        // The five stars share the width evenly, so 2.5 star widths is the middle of the third
        // star and gives 3. The check that follows keeps a star wide enough for the rounding to
        // whole pixels not to matter.
        const double star = stars->width() / 5;
        QVERIFY(star > 20);
        click(h, stars, QPointF(2.5 * star, stars->height() / 2));
        QCOMPARE(stars->property("rating").toDouble(), 3.0);
        // Dragged to the right edge: five.
        const QPoint from = RenderHarness::item_rect(stars).topLeft() + QPoint(int(star / 2), int(stars->height() / 2));
        QTest::mousePress(h.window(), Qt::LeftButton, Qt::NoModifier, from);
        // The drag goes by way of the third star and ends at the last pixel inside the widget:
        // half a star from the start, plus the width less half a star and one pixel. The release
        // must not change the five reached there.
        QTest::mouseMove(h.window(), from + QPoint(int(2 * star), 0));
        QTest::mouseMove(h.window(), from + QPoint(int(stars->width() - star / 2 - 1), 0));
        QTest::mouseRelease(h.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(int(stars->width() - star / 2 - 1), 0));
        QCOMPARE(stars->property("rating").toDouble(), 5.0);
    }

    // The bodies are percent-encoded forms: "rating%5Brating%5D=4" reads rating[rating]=4. A
    // report goes to the same path as a rating, with the rating 0 and the report flag 1. The row
    // for preset 999 still sends its form, but the refusal has to keep the callback from running.
    void rate_and_report_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<qint64>("preset");
        QTest::addColumn<QString>("sent");   // the form sent, empty: nothing sent
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("called");
        QTest::newRow("rate") << "rate" << "RATE" << qint64(2) << "rating%5Brating%5D=4" << "Rating submitted" << true;
        QTest::newRow("report") << "report" << "[color=DB6B6B]YES, CONTINUE REPORTING[/color]" << qint64(2)
                                << "rating%5Brating%5D=0&rating%5Breport%5D=1"
                                << "Reported - Thank you for your attention" << true;
        QTest::newRow("report cancelled") << "report" << "CANCEL" << qint64(2) << "" << "" << false;
        QTest::newRow("report refused") << "report" << "[color=DB6B6B]YES, CONTINUE REPORTING[/color]" << qint64(999)
                                        << "rating%5Brating%5D=0&rating%5Breport%5D=1" << "Report failed: failure" << false;
    }
    void rate_and_report()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(qint64, preset);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        QFETCH(bool, called);
        SignedIn s;
        RenderHarness h(QSize(1200, 675));
        // The helper hides a difference between the two dialogs: the rating dialog is shown by the
        // function that makes it, while the report dialog is returned closed and needs open(). The
        // callback only counts its calls.
        QQuickItem *root = h.show(R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    anchors.fill: parent
    property var brimla: null
    property int calls: 0
    function open_dialog(kind, id) {
        const done = function() { calls += 1 }
        if (kind === "rate")
            return PresetDialogs.rating_selector_dialog(brimla, "presets", id, done)
        const d = PresetDialogs.report_dialog(brimla, "presets", id, "<b>[i]Sprint[/i]</b>", done)
        d.open()
        return d
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        root->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        // Connected before the dialog exists, so the first toast recorded is the one caused by the
        // button.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QVariant answer;
        QMetaObject::invokeMethod(root, "open_dialog", Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, dialog),
                                  Q_ARG(QVariant, preset));
        const QString title = dialog == "rate" ? "Rate it" : "Report preset";
        QTRY_VERIFY(opened_dialog(h, title));
        QObject *d = opened_dialog(h, title);
        if (dialog == "rate") {
            QQuickItem *stars = d->property("stars").value<QQuickItem *>();
            QTest::qWait(50);
            // Five stars share the width, so 0.7 of it is 3.5 stars, which lies in the fourth star
            // and gives the rating 4 that the form carries.
            click(h, stars, QPointF(stars->width() * 0.7, stars->height() / 2));
            QCOMPARE(stars->property("rating").toDouble(), 4.0);
        } else {
            // The name is the preset's own text, shown as written.
            QQuickItem *message = d->findChild<QQuickItem *>("report_message");
            // Angle brackets have to arrive as entities while the square brackets stay as they
            // are, because this text is rich text where only the former would be taken as tags.
            QVERIFY(message->property("text").toString().contains("&lt;b&gt;[i]Sprint[/i]&lt;/b&gt;"));
        }
        QObject *b = dialog_button(d, button);
        QVERIFY(b);
        QTest::qWait(50);
        click(h, qobject_cast<QQuickItem *>(b));
        const QString path = QStringLiteral("/api/v1/presets/%1/ratings").arg(preset);
        // When nothing is to be sent there is no event to wait for, so the path is checked after a
        // fixed 300 ms.
        if (sent.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(s.requests(path).isEmpty());
        } else {
            QTRY_COMPARE(s.requests(path).size(), 1);
            QCOMPARE(QString::fromUtf8(s.requests(path).first().body), sent);
            QTRY_VERIFY(!toasts.isEmpty());
            QCOMPARE(toasts.first().first().toString(), toast);
        }
        // The callback may come after the toast. The extra wait also leaves room for a second,
        // unwanted call, which the comparison with exactly 1 would catch.
        QTest::qWait(100);
        QCOMPARE(root->property("calls").toInt(), called ? 1 : 0);
        if (toast.startsWith("Report failed"))
            QVERIFY(Logger::history_text().contains("Report failed: failure"));
    }

    // Sets a local preset first and a cloud preset after it on the same view, so that the change
    // from one kind to the other is covered too.
    void details_show_the_author()
    {
        SignedIn s;
        RenderHarness h(QSize(500, 600));
        QQuickItem *detail = h.show("import QtQuick\nimport Brimla.Views\nPresetDetailView { anchors.fill: parent }");
        QVERIFY2(detail, qPrintable(h.errors().join('\n')));
        detail->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        QQuickItem *author = find(detail, "author_row");
        QQuickItem *name = find(detail, "username_label");
        // A local preset: no author row, no request.
        detail->setProperty("preset", QVariantMap{{"mapping_id", 1001}, {"name", "Local"}});
        // The wait gives a request time to reach the service, so that the empty record afterwards
        // means that none was sent.
        QTest::qWait(100);
        QVERIFY(!author->isVisible());
        QVERIFY(s.requests("/api/v1/users/2").isEmpty());

        // The record is made from the service's own JSON, the way a client reads an answer, so its
        // author address leads back to this service.
        const BrimlaPreset cloud = get_preset_from_json(s.service.preset_json(s.service.data().presets.value(2)).toVariantMap());
        detail->setProperty("preset_owner_type", "other");
        detail->setProperty("preset", QVariant::fromValue(cloud));
        QVERIFY(author->isVisible());
        // The row appears at once with "..." in place of the name. This is checked without running
        // the event loop in between, so the answer with the real name cannot have arrived yet.
        QCOMPARE(name->property("text").toString(), "...");
        QTRY_COMPARE(name->property("text").toString(), s.service.data().users.value(2).username);
        QCOMPARE(QUrlQuery(s.requests("/api/v1/users/2").first().query).queryItemValue("expand"), "True");
        QVERIFY(find(detail, "more_button")->isVisible());
    }

    // The lists and the details in a dialog of the window at both window sizes: what a user sees
    // (kept as PNGs beside the test), with no text cut, overlapping or outside its box.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << QSize(1200, 675);
        QTest::newRow("phone") << QSize(500, 888);
    }
    // Shows the three views one after another in the same window, each in a new dialog, and checks
    // the text each one has drawn.
    void screenshots()
    {
        QFETCH(QSize, size);
        SignedIn s;
        QTemporaryDir dir;
        PresetManager store(dir.path(), QStringLiteral(BRIMLA_BASE_DIR));
        store.init({}, {}, {});
        RenderHarness h(size);
        // show() destroys the previous dialog, creates the wanted view without a parent and hands
        // it to the new dialog as content. The detail view gets its fields one by one, as nothing
        // else fills them here, and the shared list is told on_show only after the dialog is open.
        QQuickItem *root = h.show(R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    anchors.fill: parent
    property var brimla: null
    property var store: null
    property var dialog: null
    Component {
        id: shared
        SharedPresetsView { mapping_type: "brimla_dash"; public_: true; brimla: root_item.brimla }
    }
    Component {
        id: system
        SystemPresetsView { mapping_type: "brimla_dash"; preset_manager: root_item.store }
    }
    Component {
        id: detail
        PresetDetailView { brimla: root_item.brimla }
    }
    id: root_item
    function show(kind, preset, owner) {
        if (dialog)
            dialog.destroy()
        dialog = Qt.createQmlObject("import Brimla.Uix\nResponsiveDialog { requested_width: 500; requested_height: 600 }", root_item)
        dialog.title = kind
        const view = (kind === "shared" ? shared : kind === "system" ? system : detail).createObject(null)
        if (kind === "detail") {
            view.preset = preset
            view.preset_owner_type = owner
            view.preview_image_path = preset.preview_image_url
            view.rating = preset.rating
            view.rating_count = preset.rating_count
            view.notes = preset.notes
            view.highlight_text = PresetViewRules.get_preset_highlight_text(preset)
        }
        dialog.content = view
        dialog.buttons = [["CANCEL", function() {}], ["IMPORT", function() {}]]
        dialog.open()
        if (kind === "shared")
            view.on_show()
        return view
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        root->setProperty("brimla", QVariant::fromValue<QObject *>(s.brimla.get()));
        root->setProperty("store", QVariant::fromValue<QObject *>(&store));
        // Relative to the directory the test runs in. The size goes into the file name, so the
        // desktop and phone rows do not overwrite each other.
        const QString shots = QDir::current().filePath("shots");
        QDir().mkpath(shots);
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());

        const BrimlaPreset cloud = get_preset_from_json(s.service.preset_json(s.service.data().presets.value(7)).toVariantMap());
        for (const QString &kind : {QStringLiteral("shared"), QStringLiteral("system"), QStringLiteral("detail")}) {
            QVariant view_value;
            // The preset and the owner are passed for all three kinds, but show() uses them only
            // for the detail view.
            QMetaObject::invokeMethod(root, "show", Q_RETURN_ARG(QVariant, view_value), Q_ARG(QVariant, kind),
                                      Q_ARG(QVariant, QVariant::fromValue(cloud)), Q_ARG(QVariant, "other"));
            QQuickItem *view = view_value.value<QQuickItem *>();
            QVERIFY(view);
            // The shared list is filled by a network answer, so without this wait its picture
            // could show an empty list.
            if (kind == "shared")
                QTRY_VERIFY(find(view, "presets_list")->property("count").toInt() > 0);
            // Moves the clock by 1.25 s in five parts with real pauses between them, so that
            // opening animations end and work started by one part can finish in the next.
            for (int i = 0; i < 5; ++i) {
                advance(0.25);
                QTest::qWait(100);
            }
            // The author's name comes in a later answer; until then the label shows its
            // placeholder, which would end up in the picture.
            if (kind == "detail")
                QTRY_COMPARE(find(view, "username_label")->property("text").toString(), "pitcrew");
            QTest::qWait(300);
            const QImage shot = h.grab_window();
            // Saved before the text is checked, so that a failing check leaves the picture to look
            // at.
            QVERIFY(shot.save(QDir(shots).filePath(kind + suffix)));
            // Only the texts of the view itself are examined; the dialog's title and buttons
            // around it are in the picture but not in this check.
            const QStringList problems = text_fit_problems(drawn_texts(view));
            QVERIFY2(problems.isEmpty(), qPrintable(kind + ": " + problems.join('\n')));
        }
    }
};

// Makes the application object the windows need and runs the slots in their declared order, each
// data row between its own init() and cleanup().
QTEST_MAIN(TestPresetLists)
#include "tst_preset_lists.moc"
