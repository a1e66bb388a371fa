// The alert bar, rendered under X on the injected clock: rising, minimising and sinking, the
// blinking, answers and acknowledgements reaching the alert's source, the deferred adds and
// removes, the width, the shapes, and a dashboard-like scene kept as screenshots.
#include "core/alerts/alert_engine.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/popup/toasts.h"
#include "uix/testing/qml_smoke.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"
#include "views/alerts/alert_screen.h"
#include "views/alerts/popup_alert_view.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Refers to the module's plugin by symbol, so a static link keeps it and the scenes' "import
// Brimla.Views" finds its types.
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;
using namespace brimla::testing;

// An alert's source: keeps what the bar hands it and answers as told.
class ReplySink : public QObject
{
    Q_OBJECT
public:
    // Each message in order of arrival. Tests index it: for an answered alert the acknowledgement
    // is at 0 and the reply at 1.
    QVariantList messages;
    // Handed back for acknowledgements and replies alike. Left unset it is an invalid QVariant,
    // which is the "null" row of what_the_source_answers_is_reported.
    QVariant answer;
    // Runs inside send_api_msg, once the message is recorded and before the answer goes back, so a
    // test can call the bar while the bar is still delivering.
    std::function<void()> on_message;

    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name on a plain
    // QObject pointer.
    Q_INVOKABLE QVariant send_api_msg(const QVariant &message)
    {
        messages.append(message);
        if (on_message)
            on_message();
        return answer;
    }
    // Picks the reply texts out of the mixed list, in order. Acknowledgements are left out, so an
    // empty list means "no reply yet" even when the alert has been acknowledged.
    QStringList replies() const
    {
        QStringList texts;
        for (const QVariant &m : messages)
            if (m.toMap().contains("alertmsgReply"))
                texts << m.toMap().value("alertmsgReply").toMap().value("message").toString();
        return texts;
    }
    int acks() const
    {
        int n = 0;
        // The bool counts as 0 or 1, so the sum is the number of acknowledgements.
        for (const QVariant &m : messages)
            n += m.toMap().contains("alertmsgAck");
        return n;
    }
};

namespace {

// A dashboard-like screen: the bar at the bottom centre, above a 50 dp strip.
const char *SCENE = R"(
import QtQuick
import Brimla.Views
Item {
    anchors.fill: parent
    property alias bar: bar
    PopupAlertView {
        id: bar
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 50
    }
}
)";

// The same with six gauge-like tiles behind the bar.
const char *DASHBOARD_SCENE = R"(
import QtQuick
import Brimla.Views
Item {
    anchors.fill: parent
    property alias bar: bar
    Grid {
        anchors.fill: parent; anchors.margins: 20; columns: 3; spacing: 20
        Repeater {
            model: 6
            Rectangle {
                width: 373; height: 307; radius: 8; color: "#282828"
                Text { anchors.centerIn: parent; color: "#b3b3b3"; font.pixelSize: 48; text: ["RPM", "Speed", "Oil P", "Water T", "Gear", "Lap"][index] }
            }
        }
    }
    PopupAlertView { id: bar; anchors.bottom: parent.bottom; anchors.bottomMargin: 50 }
}
)";

// The default colour is opaque red, and the tests that count Qt::red pixels depend on it.
// Components run from 0 to 1 in the order red, green, blue, alpha. A shape left out is passed on
// as nullopt, which is not the same argument as the text "none".
PopupAlertActionPtr popup(const QString &message, const std::optional<QString> &shape = std::nullopt,
                          const QList<double> &color = {1.0, 0.0, 0.0, 1.0})
{
    return std::make_shared<PopupAlertAction>(message, shape, color);
}

QQuickItem *find(QQuickItem *root, const char *name) { return tree_find_item(root, "objectName", QString(name)); }

// The child of the shown screen with that name.
QQuickItem *shown_child(PopupAlertViewBase *bar, const char *name)
{
    // Looks only inside the current screen, because each alert has a screen of its own and the
    // same object names occur in all of them. Null when no alert is shown or the name is not
    // found.
    return bar->current_screen() ? find(bar->current_screen(), name) : nullptr;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    // The item's centre is in its own coordinates and the mouse event needs the window's, hence
    // mapToScene. The item must have its final size and place by then, so callers let the slide
    // and the rise end first.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

// Cases share one settings object and one manual clock; scene() gives each its own window and bar.
// The usual order is scene(), add_alert(), frame() to carry out the deferred addition, then
// advancing the clock and checking heights, messages or pixels. Animations follow the manual
// clock, so a case of many seconds runs without waiting and lands on exact times.
class TestAlertBar : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};
    // Holds prefs.json. Declared before m_settings, so the folder is removed after the settings
    // that use it are gone.
    QTemporaryDir m_dir;
    // One object for the whole run: a preference changed by one case stays changed until cleanup()
    // puts it back.
    std::unique_ptr<SystemSettings> m_settings;
    // Owns the window and the scene in it, so resetting it also ends the bar.
    std::unique_ptr<RenderHarness> m_harness;
    // Borrowed from the scene in m_harness and valid only as long as that harness lives.
    PopupAlertViewBase *m_bar = nullptr;

    // Builds the scene in a window of that size, the bar given the settings.
    PopupAlertViewBase *scene(QSize size = {1200, 675})
    {
        m_harness = std::make_unique<RenderHarness>(size, QColor(0x15, 0x15, 0x15));
        QQuickItem *root = m_harness->show(SCENE);
        // On a QML error the reasons are logged and null is returned, so the caller's QVERIFY(bar)
        // ends the case before the bar is used.
        if (!root) {
            qWarning() << m_harness->errors();
            return nullptr;
        }
        m_bar = root->property("bar").value<PopupAlertViewBase *>();
        // A case that needs another preference sets it before calling scene(), so the bar finds it
        // as soon as it gets the settings.
        m_bar->set_settings(m_settings.get());
        return m_bar;
    }
    // The next frame: deferred adds and removes, the screens' set-up.
    void frame() { m_clock.advance(0); }
    // Pixels of this picture are addressed with the rectangles from RenderHarness::item_rect, so
    // both must be taken at the same clock time.
    QImage shot() { return m_harness->grab_window(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The preferences of a user who has used the application before.
        QFile prefs(m_dir.filePath("prefs.json"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("{}");
        // Closing writes the buffered text to disk; the settings built below read the file by its
        // path.
        prefs.close();
        // Installed before the settings are built, so anything they put on the default clock lands
        // on the manual one.
        Clock::set_default_clock(&m_clock);
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
        // Blocks until loading has ended, so no case reads or sets a preference while it is still
        // running.
        m_settings->userPrefs()->wait_until_loaded();
    }
    // Called by QtTest before each case. Only the clock's installation is renewed, not its time,
    // which runs on from case to case; tests therefore measure from now() and not from 100.
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup()
    {
        // Dropped before the harness goes, so the pointer does not outlive the bar.
        m_bar = nullptr;
        m_harness.reset();
        // Objects given to deleteLater() wait for an event loop, and none runs here. Sending their
        // events by hand destroys them now, within the case that made them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UserPrefs *prefs = m_settings->userPrefs();
        // The values the cases count on: minimising after 5 s and a dwell of 2 s. The "minimise
        // after 3 s" row changes the first one.
        prefs->set_pref("dashboard_preferences", "alerts_minimize_time", 5);
        prefs->set_pref("dashboard_preferences", "alerts_dwell_time", 2);
        // A writer still logging while the test runner moves to the next case races with
        // QtTest's message handler: every save is on disk before a case ends.
        prefs->wait_for_saves();
    }
    void cleanupTestCase()
    {
        // The settings go while the clock is still installed. The default is cleared afterwards,
        // because m_clock ends with this object and must not stay behind as a dangling default.
        m_settings.reset();
        Clock::set_default_clock(nullptr);
    }

    void the_types_load_without_a_warning()
    {
        // Two steps: the list shows that both types are registered under the module, then each
        // type, the bases and the shape included, is loaded by itself and every problem is
        // collected for the failure message.
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Views"));
        for (const char *expected : {"AlertScreen", "PopupAlertView"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.Views"),
            {"AlertScreen", "PopupAlertView", "AlertScreenBase", "PopupAlertViewBase", "AlertShape"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void rises_and_minimises_on_the_clock_data()
    {
        QTest::addColumn<int>("minimize_pref");
        // 5 equals what cleanup() restores; the 3 in the next row shows that the bar takes the
        // time from the preference and not from a constant.
        QTest::newRow("defaults") << 5;
        QTest::newRow("minimise after 3 s") << 3;
    }
    void rises_and_minimises_on_the_clock()
    {
        QFETCH(int, minimize_pref);
        // Must come before scene(), which hands the settings to the bar.
        m_settings->userPrefs()->set_pref("dashboard_preferences", "alerts_minimize_time", minimize_pref);
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        QCOMPARE(bar->minimize_time(), double(minimize_pref));
        // A bar without alerts takes no room.
        QCOMPARE(bar->height(), 0.0);
        ReplySink source;
        bar->add_alert("Oil", popup("Oil"), &source, false, 7);
        // Deferred: not there until the next frame.
        QCOMPARE(bar->get_active_alerts().size(), 0);
        // The acknowledgement waits too: it is sent when the alert is really added, not when
        // add_alert is called.
        QCOMPARE(source.messages.size(), 0);
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 1);
        // The id given to add_alert (7) comes back in the acknowledgement, so the source can tell
        // which alert was taken on.
        QCOMPARE(source.messages, (QVariantList{QVariantMap{{"alertmsgAck", QVariantMap{{"id", 7}}}}}));
        // Rises to 0.8 of the parent (675) in 0.5 s, easing in and out.
        m_clock.advance_in_steps(0.1, 1.0 / 60);
        // After a fifth of the time a linear rise would stand at 108 (0.2 x 540); staying under 30
        // proves the slow start.
        QVERIFY2(bar->height() > 0 && bar->height() < 30, qPrintable(QString::number(bar->height())));
        m_clock.advance_in_steps(0.15, 1.0 / 60);
        // 0.25 s is half of the time, and an easing that is the same at both ends is then at half
        // of the height, 540 / 2.
        QVERIFY(std::abs(bar->height() - 270) < 1);
        m_clock.advance_in_steps(0.25, 1.0 / 60);
        QCOMPARE(bar->height(), 540.0);
        // On screen: the bar's 1200 x 540 above the 50 dp strip, red where the message is.
        const QRect rect = RenderHarness::item_rect(bar);
        // Centred, so x = (1200 - 600) / 2 = 300; above the strip, so y = 675 - 50 - 540 = 85.
        QCOMPARE(rect, QRect(300, 85, 600, 540));
        QImage image = shot();
        // The message takes the upper half, 600 x 270 = 162000 pixels. The limit of 140000 leaves
        // room for the white text.
        QVERIFY(RenderHarness::count_color(image, Qt::red, 8, QRect(300, 85, 600, 270)) > 140000);
        QCOMPARE(RenderHarness::count_color(image, Qt::red, 8, QRect(0, 0, 300, 675)), 0);
        // Minimises over 1 s to a quarter, minimise_time after the addition.
        m_clock.advance_in_steps(minimize_pref - 0.5 - 0.02, 1.0 / 60);
        QCOMPARE(bar->height(), 540.0);
        // Now 0.5 s into the 1 s of minimising, so the height lies strictly between 540 and its
        // quarter, 135.
        m_clock.advance_in_steps(0.52, 1.0 / 60);
        QVERIFY(bar->height() < 540 && bar->height() > 135);
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QCOMPARE(bar->height(), 135.0);
        // The bottom edge stays put while the height shrinks: y = 675 - 50 - 135 = 490.
        QCOMPARE(RenderHarness::item_rect(bar), QRect(300, 490, 600, 135));
        image = shot();
        // The message still has the upper half, now 600 x 67 = 40200 pixels, of which the text
        // covers a part.
        QVERIFY(RenderHarness::count_color(image, Qt::red, 8, QRect(300, 490, 600, 67)) > 30000);
        // The dwell step changes nothing: the same alert stays shown.
        AlertScreenBase *shown = bar->current_screen();
        // Ten seconds are several dwell times of 2 s. With one alert there is none to change to,
        // so the very same screen object must remain.
        m_clock.advance(10);
        QCOMPARE(bar->current_screen(), shown);
        QCOMPARE(bar->height(), 135.0);
        // A new alert rises again and restarts the minimise timer.
        bar->add_alert("Water", popup("Water"), &source);
        frame();
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QCOMPARE(bar->height(), 540.0);
        // 0.5 s have passed since the second addition, so this ends 0.02 s before the minimise
        // time counted from that addition. Had the first timer gone on, the bar would already be
        // low.
        m_clock.advance_in_steps(minimize_pref - 0.52, 1.0 / 60);
        QCOMPARE(bar->height(), 540.0);
        m_clock.advance_in_steps(1.1, 1.0 / 60);
        QCOMPARE(bar->height(), 135.0);
    }

    void blinks_while_shown_and_ends_with_its_cycle()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        // The fourth argument asks for blinking. A null source is allowed: the alert is shown with
        // nobody to acknowledge to.
        bar->add_alert("Oil", popup("OIL"), nullptr, true);
        bar->add_alert("Calm", popup("CALM"), nullptr, false);
        frame();
        // The later one shows; it does not blink.
        AlertScreenBase *calm = bar->current_screen();
        QCOMPARE(calm->key(), QStringLiteral("Calm"));
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QVERIFY(!calm->blinking());
        // A message that does not blink stays fully opaque.
        QCOMPARE(calm->text_alpha(), 1.0);
        // Back to the blinking one: it starts its cycle when shown.
        bar->remove_alert("Calm");
        frame();
        AlertScreenBase *oil = bar->current_screen();
        QCOMPARE(oil->key(), QStringLiteral("Oil"));
        QVERIFY(oil->blinking());
        m_clock.advance_in_steps(0.5, 1.0 / 60); // the slide in is over
        // The moment the blinking alert was shown. All times below count from here, since its
        // cycle began then.
        const double t0 = m_clock.now() - 0.5;
        // Moves the clock to t seconds after the alert was shown and returns the text's opacity
        // there. The clock only goes forward, so the calls must use rising values of t.
        auto alpha_at = [&](double t) {
            m_clock.advance_in_steps(t0 + t - m_clock.now(), 1.0 / 60);
            return oil->text_alpha();
        };
        // Three points of one fade: opaque at 0.6 s, about half at 0.9 s, gone at 1.1 s. The
        // tolerance is wider in the middle, where the opacity changes fast between two steps.
        QVERIFY(std::abs(alpha_at(0.6) - 1.0) < 0.05);
        QVERIFY(std::abs(alpha_at(0.9) - 0.5) < 0.1);
        QVERIFY(std::abs(alpha_at(1.1) - 0.0) < 0.05);
        // What the user sees: the white message is gone, then back.
        QQuickItem *label = shown_child(bar, "alert_message");
        QVERIFY(label);
        const QRect text_area = RenderHarness::item_rect(label);
        // The fade is checked in the picture as well as in the property: no pixel near white is
        // left where the message stands, and at 1.5 s it is back.
        QCOMPARE(RenderHarness::count_color(shot(), Qt::white, 40, text_area), 0);
        QVERIFY(std::abs(alpha_at(1.5) - 1.0) < 0.05);
        QVERIFY(RenderHarness::count_color(shot(), Qt::white, 40, text_area) > 500);
        // Left in mid-cycle (a new alert shows), it ends with that cycle, opaque.
        alpha_at(1.7);
        // Confirms that the fade is under way, so the switch to the next alert really falls inside
        // a cycle.
        QVERIFY(oil->text_alpha() < 0.6);
        bar->add_alert("Water", popup("WATER"));
        frame();
        // No longer the current screen, yet still blinking: losing its place does not cut the
        // cycle short. Its end falls between 2.3 and 2.45 s.
        QVERIFY(oil->blinking());
        alpha_at(2.3);
        QVERIFY(oil->blinking());
        alpha_at(2.45);
        QVERIFY(!oil->blinking());
        QCOMPARE(oil->text_alpha(), 1.0);
        alpha_at(3.0);
        // No new cycle starts once the alert is out of view.
        QCOMPARE(oil->text_alpha(), 1.0);
    }

    void answers_reach_the_source_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("shows_no");
        QTest::addColumn<QString>("reply");
        // The message with the question mark offers both buttons; the statement has a single one,
        // and the same item that says YES then says OK.
        QTest::newRow("question, YES") << "Box now?" << "alert_ok_yes" << true << "YES";
        QTest::newRow("question, NO") << "Box now?" << "alert_no" << true << "NO";
        QTest::newRow("statement, OK") << "Oil low" << "alert_ok_yes" << false << "OK";
    }
    void answers_reach_the_source()
    {
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(bool, shows_no);
        QFETCH(QString, reply);
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink source;
        PopupAlertActionPtr action = popup(message);
        bar->add_alert("Oil", action, &source, false, 12);
        frame();
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QQuickItem *no = shown_child(bar, "alert_no");
        QQuickItem *ok = shown_child(bar, "alert_ok_yes");
        QVERIFY(no && ok);
        // The NO button exists in both cases. For a statement it is hidden and has no width, and
        // the other button takes its place: 300 + 300 or 0 + 600.
        QCOMPARE(no->isVisible(), shows_no);
        QCOMPARE(no->width(), shows_no ? 300.0 : 0.0);
        QCOMPARE(ok->width(), shows_no ? 300.0 : 600.0);
        QCOMPARE(bar->current_screen()->ack_msg(), shows_no ? QStringLiteral("YES") : QStringLiteral("OK"));
        // The check and the cross are drawn in the lower half.
        const QImage image = shot();
        QVERIFY(RenderHarness::count_color(image, QColor(0xff, 0xcc, 0xcc), 20, RenderHarness::item_rect(ok)) > 2000);
        // A hidden button has an empty rectangle, so its cross is looked for only when the message
        // is a question.
        if (shows_no)
            QVERIFY(RenderHarness::count_color(image, QColor(0xff, 0xcc, 0xcc), 20, RenderHarness::item_rect(no))
                    > 2000);
        click(m_harness->window(), button == "alert_no" ? no : ok);
        const QVariantMap expected{{"alertmsgReply", QVariantMap{{"priority", 1}, {"message", reply}}}};
        // The acknowledgement from the addition and the one reply.
        QCOMPARE(source.messages.size(), 2);
        QCOMPARE(source.messages.at(1), QVariant(expected));
        // The answer also marks the action itself, which the caller shares through the pointer.
        QVERIFY(action->is_squelched());
        // An answered alert answers once, even before it is gone.
        click(m_harness->window(), ok);
        // The removal waits for the next frame, so the screen is still there to take a click or a
        // direct call. Neither may send a second reply.
        bar->ok_yes_current_alert();
        QCOMPARE(source.messages.size(), 2);
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 0);
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QCOMPARE(bar->height(), 0.0);
        // Grabs and counts again until no red is left or the time runs out, as the window may need
        // another pass to draw the empty scene.
        QTRY_COMPARE(RenderHarness::count_color(shot(), Qt::red, 8), 0);
    }

    void a_statement_has_no_no_answer()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink source;
        bar->add_alert("Oil", popup("Oil low"), &source);
        frame();
        bar->no_current_alert();
        // The source did get an acknowledgement; replies() leaves it out, so the list shows only
        // that no "NO" was sent.
        QCOMPARE(source.replies(), QStringList{});
        QCOMPARE(bar->get_active_alerts().size(), 1);
    }

    void no_reply_after_the_timeout()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink late, early;
        // The last argument is the time to wait for an answer, 3 s here. Both alerts start waiting
        // at the same frame.
        bar->add_alert("Oil", popup("Oil"), &late, false, 0, 3.0);
        bar->add_alert("Water", popup("Water"), &early, false, 0, 3.0);
        frame();
        m_clock.advance(1.0);
        // Called by name, which works only while the method is known to the meta-object.
        QMetaObject::invokeMethod(bar, "ok_yes_current_alert"); // Water, answered in time
        QCOMPARE(early.replies(), QStringList{"OK"});
        m_clock.advance(1.99);
        // 1.0 + 1.99 = 2.99 s, just short of the limit. The next 0.02 s cross it and the reply is
        // sent.
        QCOMPARE(late.replies(), QStringList{});
        QCOMPARE(bar->get_active_alerts().size(), 1);
        m_clock.advance(0.02);
        QCOMPARE(late.replies(), QStringList{"NO REPLY"});
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 0);
        m_clock.advance(5);
        // Well past Water's own 3 s: an alert that was answered must not report "NO REPLY" as
        // well.
        QCOMPARE(early.replies(), QStringList{"OK"});
        QCOMPARE(late.replies(), QStringList{"NO REPLY"});
    }

    void what_the_source_answers_is_reported_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("null") << QVariant() << QStringList{} << QStringList{};
        // A valid QVariant that holds a null pointer, unlike the invalid one above; both count as
        // "nothing to report".
        QTest::newRow("JSON null") << QVariant::fromValue(nullptr) << QStringList{} << QStringList{};
        QTest::newRow("true") << QVariant(true)
                              << QStringList{"PopupAlertView: Sent Alertmessage ACK",
                                             "PopupAlertView: Sent Alertmessage OK"}
                              << QStringList{};
        QTest::newRow("false") << QVariant(false) << QStringList{}
                               << QStringList{"Error sending alert ack", "Error sending alert reply"};
        // Only true means success. A text, though not empty, is reported as a failure just as
        // false is.
        QTest::newRow("a text") << QVariant("sent") << QStringList{}
                                << QStringList{"Error sending alert ack", "Error sending alert reply"};
    }
    void what_the_source_answers_is_reported()
    {
        QFETCH(QVariant, answer);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, toasts);
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink source;
        // Set before the frame, because the acknowledgement already asks for an answer there. Each
        // row therefore expects two reports or none: one for the acknowledgement, one for the
        // reply.
        source.answer = answer;
        QSignalSpy toasted(&Toasts::instance(), &Toasts::toast_requested);
        // Other cases log under the same name; clearing leaves only the lines of this one.
        Logger::clear_history();
        bar->add_alert("Oil", popup("Oil"), &source, false, 3);
        frame();
        bar->ok_yes_current_alert();
        QStringList shown;
        for (const QList<QVariant> &args : toasted)
            shown << args.at(0).toString();
        QCOMPARE(shown, toasts);
        QStringList lines;
        for (const QString &line : Logger::history())
            if (line.contains("PopupAlertView:"))
                lines << line.mid(line.indexOf("PopupAlertView:"));
        QCOMPARE(lines, logged);
        // The alert goes anyway.
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 0);
    }

    void the_alert_engine_as_source_reports_nothing()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        DashboardState state;
        AlertEngine engine(&state);
        // A plain QObject has no send_api_msg, so the call by name finds nothing to run.
        QObject no_method;
        QSignalSpy toasted(&Toasts::instance(), &Toasts::toast_requested);
        Logger::clear_history();
        bar->add_alert("Oil", popup("Oil?"), &engine);
        frame();
        bar->ok_yes_current_alert();
        frame();
        QCOMPARE(toasted.size(), 0);
        QVERIFY(!Logger::history_text().contains("PopupAlertView"));
        // A source that cannot take messages is a failure the user hears of.
        bar->add_alert("Water", popup("Water"), &no_method);
        frame();
        bar->ok_yes_current_alert();
        // One toast for the acknowledgement that failed at the frame and one for the reply.
        QCOMPARE(toasted.size(), 2);
        QCOMPARE(toasted.at(0).at(0).toString(), QStringLiteral("Error sending alert ack"));
        QCOMPARE(toasted.at(1).at(0).toString(), QStringLiteral("Error sending alert reply"));
    }

    void adds_and_removes_run_at_the_next_frame_in_call_order()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink source;
        PopupAlertActionPtr first = popup("First"), second = popup("Second");
        // The same key twice: one alert, one acknowledgement.
        bar->add_alert("Oil", first, &source);
        bar->add_alert("Oil", second, &source);
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 1);
        // The first of two additions with the same key wins; the later one is dropped and not
        // acknowledged.
        QCOMPARE(bar->get_active_alerts().first()->popup_alertaction(), first);
        QCOMPARE(source.acks(), 1);
        // Remove and add again in one frame: in that order, so the new one stays.
        bar->remove_alert("Oil");
        bar->add_alert("Oil", second, &source);
        // Before the frame the old alert is still listed, although its removal has been asked for.
        QCOMPARE(bar->get_active_alerts().first()->popup_alertaction(), first);
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 1);
        QCOMPARE(bar->get_active_alerts().first()->popup_alertaction(), second);
        // The alert added again counts as new and is acknowledged again.
        QCOMPARE(source.acks(), 2);
        // Add and remove in one frame: gone.
        bar->add_alert("Water", first, &source);
        bar->remove_alert("Water");
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 1);
        // What a source does within a frame (add an alert when acknowledged) runs after the
        // operations asked for before it.
        source.on_message = [&]() {
            source.on_message = nullptr;
            bar->add_alert("Fuel", popup("Fuel"), &source);
        };
        // Acknowledging Brakes makes the source ask for Fuel while Water is already waiting. Fuel
        // therefore comes after Water, yet still within this one frame().
        bar->add_alert("Brakes", popup("Brakes"), &source);
        bar->add_alert("Water", popup("Water"), &source);
        frame();
        QStringList keys;
        for (AlertScreenBase *screen : bar->get_active_alerts())
            keys << screen->key();
        QCOMPARE(keys, (QStringList{"Oil", "Brakes", "Water", "Fuel"}));
        bar->remove_alert("Water");
        frame();
        // Removing a key that is not shown changes nothing but the width.
        bar->remove_alert("Nothing");
        frame();
        QCOMPARE(bar->get_active_alerts().size(), 3);
        // From another thread: still at the main loop's next frame, in order.
        QThread *worker = QThread::create([bar]() {
            bar->add_alert("Tyres", popup("Tyres"));
            bar->remove_alert("Oil");
            bar->add_alert("Oil", popup("Oil again"));
        });
        worker->start();
        // Waits for the thread to end, so all three calls have been made before the list is
        // checked and found unchanged.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(bar->get_active_alerts().size(), 3);
        // Lets calls handed over from the other thread arrive in this one; the frame after it
        // carries them out.
        QCoreApplication::processEvents();
        frame();
        keys.clear();
        for (AlertScreenBase *screen : bar->get_active_alerts())
            keys << screen->key();
        // Oil was removed and added again, so it moves from the front to the end.
        QCOMPARE(keys, (QStringList{"Brakes", "Fuel", "Tyres", "Oil"}));
        QCOMPARE(bar->get_active_alerts().last()->message(), QStringLiteral("Oil again"));
    }

    void the_next_alert_shows_after_a_removal()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        for (const char *key : {"A", "B", "C"})
            bar->add_alert(key, popup(key));
        frame();
        // With A, B and C added in one frame, the last one added is shown.
        QCOMPARE(bar->current_screen()->key(), QStringLiteral("C"));
        // The one after the removed one, from the first again after the last.
        bar->remove_alert("C");
        frame();
        QCOMPARE(bar->current_screen()->key(), QStringLiteral("A"));
        bar->add_alert("D", popup("D"));
        frame();
        // One second is less than the dwell time of 2 s, so D is still the shown alert when B
        // goes.
        m_clock.advance(1);
        bar->remove_alert("B");
        frame();
        // Removing an alert that is not shown leaves the shown one in place.
        QCOMPARE(bar->current_screen()->key(), QStringLiteral("D"));
        // The slide: the new screen comes in from the right, the old one leaves to the left.
        bar->add_alert("E", popup("E"));
        frame();
        // The list is now A, D, E, so D is at 1.
        AlertScreenBase *d = bar->get_active_alerts().at(1);
        AlertScreenBase *e = bar->current_screen();
        m_clock.advance_in_steps(0.2, 1.0 / 60);
        QVERIFY(e->x() > 0 && e->x() < bar->width());
        QVERIFY(d->x() < 0 && d->x() > -bar->width());
        // Exactly one bar width apart: both screens move in step, with no gap or overlap between
        // them.
        QCOMPARE(e->x() - d->x(), bar->width());
        m_clock.advance_in_steps(0.25, 1.0 / 60);
        QCOMPARE(e->x(), 0.0);
        // The screen that slid out is hidden but its alert is still active, unlike one that was
        // removed.
        QVERIFY(!d->isVisible());
    }

    void width_fits_the_messages_data()
    {
        QTest::addColumn<int>("window_width");
        QTest::addColumn<double>("width");
        // The longest message has 20 characters and asks for 1200. That fits into 1300, while the
        // window of 1000 caps it.
        QTest::newRow("wide window") << 1300 << 1200.0;
        QTest::newRow("narrow window") << 1000 << 1000.0;
    }
    void width_fits_the_messages()
    {
        QFETCH(int, window_width);
        QFETCH(double, width);
        PopupAlertViewBase *bar = scene(QSize(window_width, 675));
        QVERIFY(bar);
        bar->add_alert("Short", popup("Oil"));
        bar->add_alert("Long", popup("Twenty characters!!!"));
        frame();
        QCOMPARE(bar->width(), width);
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        // Centred, and every screen as wide as the bar.
        const QRect rect = RenderHarness::item_rect(bar);
        // For the wide window: 50 + 1200 / 2 = 650, half of 1300.
        QCOMPARE(rect.x() + rect.width() / 2, window_width / 2);
        QCOMPARE(bar->current_screen()->width(), width);
        bar->remove_alert("Long");
        frame();
        // The width is worked out again from what is left. "Oil" is short, so the bar falls back
        // to its least width, 600.
        QCOMPARE(bar->width(), 600.0);
        bar->add_alert("Twelve", popup("12 chars!!!!"));
        frame();
        // 12 characters give 720, the same 60 for each character as 1200 for 20.
        QCOMPARE(bar->width(), 720.0);
    }

    void overlapping_height_animations_do_not_fight()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        // Removed while rising: the rise stops, the bar only sinks from there, to 0 in 0.5 s.
        bar->add_alert("Oil", popup("Oil"));
        frame();
        // Half of the 0.5 s rise, so the removal meets a moving bar.
        m_clock.advance_in_steps(0.25, 1.0 / 60);
        bar->remove_alert("Oil");
        frame();
        QVERIFY(bar->height() > 100 && bar->height() < 540);
        // Every height the bar takes from here on.
        QList<double> heights{bar->height()};
        const auto watch = connect(bar, &QQuickItem::heightChanged, this, [&]() { heights << bar->height(); });
        // Looks for the first step against the wanted direction and returns it as text for the
        // failure message. An empty text means the heights went one way only; equal neighbours are
        // accepted.
        auto only = [&](bool down) {
            for (qsizetype i = 1; i < heights.size(); ++i)
                if (down ? heights[i] > heights[i - 1] : heights[i] < heights[i - 1])
                    return QString("%1 after %2").arg(heights[i]).arg(heights[i - 1]);
            return QString();
        };
        m_clock.advance_in_steps(0.7, 1.0 / 60);
        QVERIFY2(only(true).isEmpty(), qPrintable(only(true)));
        // 0.5 s in steps of 1/60 s are about 30 heights, so more than 20 proves a gradual move and
        // not a jump.
        QVERIFY(heights.size() > 20);
        QCOMPARE(bar->height(), 0.0);
        // The pending minimise was cancelled: it stays at 0.
        m_clock.advance(6);
        QCOMPARE(bar->height(), 0.0);
        QVERIFY(bar->current_screen() == nullptr);
        // Added while sinking: the bar rises again from where it is and stays up; the sinking
        // screen goes at once.
        bar->add_alert("Oil", popup("Oil"));
        frame();
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        bar->remove_alert("Oil");
        frame();
        // 0.2 s into the 0.5 s of sinking, so the next alert arrives while the bar is on its way
        // down.
        m_clock.advance_in_steps(0.2, 1.0 / 60);
        QVERIFY(bar->height() > 0 && bar->height() < 540);
        bar->add_alert("Water", popup("Water"));
        frame();
        // The removed screen may only be marked for deletion. Its pending event is sent first, so
        // that findChildren counts just the screens that stay.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bar->findChildren<AlertScreenBase *>().size(), 1);
        // Starts a new record at the present height; the sinking above would otherwise fail the
        // check for a pure rise.
        heights = {bar->height()};
        m_clock.advance_in_steps(1.0, 1.0 / 60);
        QVERIFY2(only(false).isEmpty(), qPrintable(only(false)));
        QCOMPARE(bar->height(), 540.0);
        QCOMPARE(bar->current_screen()->key(), QStringLiteral("Water"));
        QVERIFY(bar->current_screen()->isVisible());
        // Minimising, then a new alert: it rises again from the height reached.
        m_clock.advance_in_steps(4.6, 1.0 / 60);
        QVERIFY(bar->height() < 540 && bar->height() > 135);
        bar->add_alert("Fuel", popup("Fuel"));
        frame();
        heights = {bar->height()};
        // Long enough for the whole rise and short of the 5 s after which Fuel would minimise.
        m_clock.advance_in_steps(2.0, 1.0 / 60);
        QVERIFY2(only(false).isEmpty(), qPrintable(only(false)));
        QCOMPARE(bar->height(), 540.0);
        // The handler writes into heights, a local list, while the bar lives until cleanup(). The
        // link must be cut before the list goes.
        disconnect(watch);
    }

    void shapes_are_drawn_in_the_message_area_data()
    {
        QTest::addColumn<QVariant>("shape");
        QTest::addColumn<QColor>("background");
        // Behind a shape the alert's colour is halved, 255 to 127. "none" and a missing shape keep
        // it full, but an unknown name is dimmed although no shape is drawn.
        const QColor green(0, 255, 0), dimmed(0, 127, 0);
        QTest::newRow("triangle") << QVariant("triangle") << dimmed;
        QTest::newRow("octagon") << QVariant("octagon") << dimmed;
        QTest::newRow("none") << QVariant("none") << green;
        QTest::newRow("null") << QVariant() << green;
        QTest::newRow("unknown") << QVariant("star") << dimmed;
    }
    void shapes_are_drawn_in_the_message_area()
    {
        QFETCH(QVariant, shape);
        QFETCH(QColor, background);
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        const std::optional<QString> s = shape.isValid() ? std::optional<QString>(shape.toString()) : std::nullopt;
        // The empty message keeps text out of the probed points.
        bar->add_alert("Oil", popup("", s, {0.0, 1.0, 0.0, 1.0}));
        frame();
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QQuickItem *area = shown_child(bar, "alert_message_area");
        QVERIFY(area);
        const QRect r = RenderHarness::item_rect(area);
        // The message area is the upper half of the risen bar: 540 / 2 = 270.
        QCOMPARE(r.size(), QSize(600, 270));
        const QImage image = shot();
        const QPoint c = r.center();
        // What lies at (dx, dy) from the area's centre (y down): the shape's colour or the
        // background's.
        auto at = [&](int dx, int dy) {
            // A 5 x 5 square around the point. All 25 pixels must match, so a point on an edge
            // gives "?" and fails instead of passing by chance.
            const QRect probe(c.x() + dx - 2, c.y() + dy - 2, 5, 5);
            if (RenderHarness::count_color(image, QColor(0, 255, 0), 8, probe) == 25)
                return QStringLiteral("shape");
            if (RenderHarness::count_color(image, background, 8, probe) == 25)
                return QStringLiteral("background");
            return QStringLiteral("?");
        };
        // Without dimming, background and shape have the same colour and at() tests for the shape
        // first, so plain background is reported as "shape" in those rows.
        const QString fill = background == QColor(0, 255, 0) ? QStringLiteral("shape") : QStringLiteral("background");
        QCOMPARE(at(-295, -130), fill); // a corner of the area
        const QString kind = s.value_or(QString());
        if (kind == "triangle") {
            // Side 270 standing on its base: wide low down, narrow high up.
            QCOMPARE(at(0, 0), QStringLiteral("shape"));
            QCOMPARE(at(-90, 100), QStringLiteral("shape"));
            QCOMPARE(at(-90, -100), QStringLiteral("background"));
            // About halfway up, a triangle of side 270 is 135 wide, some 67 to each side of the
            // middle, so 100 is outside.
            QCOMPARE(at(-100, 0), QStringLiteral("background"));
            QCOMPARE(at(100, 0), QStringLiteral("background"));
        } else if (kind == "octagon") {
            // Side 243, corners cut at 81.
            QCOMPARE(at(0, 0), QStringLiteral("shape"));
            // Half of 243 is 121.5: 110 lies inside, 130 outside.
            QCOMPARE(at(-110, 0), QStringLiteral("shape"));
            QCOMPARE(at(110, 0), QStringLiteral("shape"));
            QCOMPARE(at(0, 110), QStringLiteral("shape"));
            // This point is 21.5 from both sides of the square. The sum, 43, is less than the cut
            // of 81, so it falls in the removed corner.
            QCOMPARE(at(-100, 100), QStringLiteral("background"));
            QCOMPARE(at(-130, 0), QStringLiteral("background"));
        } else {
            // No shape is drawn here, so the middle looks the same as the corner.
            QCOMPARE(at(0, 0), fill);
            QCOMPARE(at(-100, 0), fill);
        }
        // Resized (minimised), the shape follows the area.
        const QList<double> before = bar->current_screen()->shape_vertices();
        // 0.5 + 5.5 = 6 s after the addition, when the bar has finished minimising.
        m_clock.advance_in_steps(5.5, 1.0 / 60);
        QCOMPARE(bar->current_screen()->shape_vertices().isEmpty(), before.isEmpty());
        // The vertices must be new ones for the smaller area. A bar without a shape has none
        // before or after.
        if (!before.isEmpty())
            QVERIFY(bar->current_screen()->shape_vertices() != before);
    }

    void the_message_is_plain_text()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        // Two kinds of markup, tags and square brackets, neither of which may be interpreted.
        const QString message = QStringLiteral("<b>Hot</b>[b]");
        bar->add_alert("Oil", popup(message));
        frame();
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QQuickItem *label = shown_child(bar, "alert_message");
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), message);
        QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
        // Drawn as written: far wider than the word "Hot" alone.
        const QFontMetricsF metrics(label->property("font").value<QFont>());
        // All 13 characters are drawn. Had the tags been taken as markup, the text would be little
        // wider than "Hot" and the brackets.
        QVERIFY(label->property("contentWidth").toDouble() > 2.5 * metrics.horizontalAdvance("Hot"));
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 90);
    }

    void keys_answer_while_entered()
    {
        PopupAlertViewBase *bar = scene();
        QVERIFY(bar);
        ReplySink source;
        bar->add_alert("Q", popup("Box?"), &source);
        frame();
        QTest::keyClick(m_harness->window(), Qt::Key_K);
        // Before on_enter() the keys do nothing, even with an alert on screen.
        QCOMPARE(source.replies(), QStringList{});
        bar->on_enter();
        QTest::keyClick(m_harness->window(), Qt::Key_N);
        // N answers NO to a question; K below gives OK for a statement, with Shift held too.
        QCOMPARE(source.replies(), QStringList{"NO"});
        frame();
        bar->add_alert("R", popup("Oil"), &source);
        frame();
        QTest::keyClick(m_harness->window(), Qt::Key_K, Qt::ShiftModifier);
        QCOMPARE(source.replies(), (QStringList{"NO", "OK"}));
        bar->on_leave();
        frame();
        bar->add_alert("S", popup("Water"), &source);
        frame();
        QTest::keyClick(m_harness->window(), Qt::Key_K);
        // After on_leave() the key is ignored again, although a new alert is showing.
        QCOMPARE(source.replies(), (QStringList{"NO", "OK"}));
    }

    void a_dashboard_scene_as_the_user_sees_it()
    {
        // Built by hand because scene() always loads SCENE; m_bar stays null and the harness is
        // still dropped by cleanup().
        m_harness = std::make_unique<RenderHarness>(QSize(1200, 675), QColor(0x15, 0x15, 0x15));
        QQuickItem *root = m_harness->show(DASHBOARD_SCENE);
        QVERIFY2(root, qPrintable(m_harness->errors().join("\n")));
        auto *bar = root->property("bar").value<PopupAlertViewBase *>();
        bar->set_settings(m_settings.get());
        bar->add_alert("Oil", popup("Low oil?", QStringLiteral("triangle"), {1.0, 0.6, 0.0, 1.0}), nullptr, true);
        bar->add_alert("Water", popup("WATER TEMP", QStringLiteral("octagon"), {0.9, 0.1, 0.1, 1.0}));
        frame();
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QImage image = shot();
        // The pictures go to the working directory of the run.
        QVERIFY(image.save("alert_bar_shown.png"));
        // Water was added last and is shown: 0.9 and 0.1 of 255 give 0xe5 and 0x19. The tolerance
        // of 10 absorbs rounding.
        QVERIFY(RenderHarness::count_color(image, QColor(0xe5, 0x19, 0x19), 10) > 10000);
        bar->remove_alert("Water");
        frame();
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        image = shot();
        QVERIFY(image.save("alert_bar_question.png"));
        // With Water gone the other alert shows: 0.6 x 255 = 153 = 0x99.
        QVERIFY(RenderHarness::count_color(image, QColor(0xff, 0x99, 0x00), 10) > 10000);
        m_clock.advance_in_steps(5.0, 1.0 / 60);
        image = shot();
        QVERIFY(image.save("alert_bar_minimised.png"));
        // 0.6 + 0.6 + 5.0 = 6.2 s since the additions, past the 5 + 1 s needed. Removing Water did
        // not restart the minimise timer, or the bar would still be shrinking.
        QCOMPARE(bar->height(), 135.0);
    }
};

// Creates the application object, then runs the private slots in the order they are declared;
// initTestCase, init, cleanup, cleanupTestCase and the _data slots are called at their own points
// and not as cases.
QTEST_MAIN(TestAlertBar)
#include "tst_alert_bar.moc"
