// The whole application against the dev service: a person signs in and the dashboard opens
// the streaming car when it is chosen; its live stream is followed and feeds the page shown.
// Also in the running application: two live cars chosen in turn from Events -> Live (one live
// car kept, streaming, the other's laps gone, a recorded lap of a third device kept), the alert
// bar raised over the dashboard by a popup rule on live samples, a sign-out that empties the
// dashboard, and a sensor frame of unknown channels that changes nothing.
// Screenshots are kept in the test's build folder (live_dashboard.png, two_live_cars_*.png,
// alert_bar.png).
#include "tests/app/support/dev_app.h"
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule.h"
#include "core/alerts/alert_rule_collection.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/util/logger.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/histogram/histogram_gauge.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "uix/popup/toasts.h"
#include "views/alerts/alert_screen.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/app_qml_plugins.h"

using namespace brimla;

using dashboard_testing::click_middle;
using testing::find_item;

// An alert's source that keeps what the bar hands it.
class ReplySink : public QObject
{
    Q_OBJECT
public:
    QVariantList messages;
    Q_INVOKABLE QVariant send_api_msg(const QVariant &message)
    {
        messages.append(message);
        return QVariant::fromValue(nullptr);
    }
};

namespace {

QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

int log_count(const QString &text)
{
    int n = 0;
    for (const QString &line : Logger::history())
        n += line.contains(text);
    return n;
}

int toast_count(const QSignalSpy &toasts, const QString &text)
{
    int n = 0;
    for (const QList<QVariant> &args : toasts)
        n += args.first().toString() == text;
    return n;
}

// The application on the dev service's demo data, signed in as the demo racer. Its user data
// (the preferences with their alert rules) lives in a home of its own, so that nothing a test
// stores reaches the other tests' applications.
struct RunningApp
{
    QTemporaryDir home;
    QByteArray previous_home = qgetenv("HOME");
    testing::DevServices dev;
    MemoryKeyStore store;
    std::unique_ptr<Application> application;
    QQuickWindow *window = nullptr;

    ~RunningApp()
    {
        application.reset();
        qputenv("HOME", previous_home);
    }
    // `second_car`: event device 2 of the live event streams too, as in the program.
    bool start(bool second_car)
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (!dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed))
            return false;
        if (second_car)
            dev.live.start_stream(2, int(dev.service.data().eventdevices.value(2).device_id));
        application = std::make_unique<Application>(dev.options(&store));
        if (!application->load())
            return false;
        window = application->window();
        return QTest::qWaitForWindowExposed(window);
    }
    QQuickItem *root() const { return window->contentItem(); }
    void sign_in()
    {
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY_WITH_TIMEOUT(application->frame()->signed_in(), 10000);
        // The sign-in dialog has faded out (it takes the clicks while it shows).
        QTRY_VERIFY(!find_item(root(), "login_content") || !find_item(root(), "login_content")->isVisible());
    }
    QString eventdevice_uri(qint64 id) const
    {
        return dev.service.base_url() + QStringLiteral("/api/v1/eventdevices/%1").arg(id);
    }
    DashboardScreen *dashboard() const { return qobject_cast<DashboardScreen *>(find_item(root(), "dashboard_screen")); }
    void shot(const QString &name)
    {
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(name));
    }
};

// The column of a selected source's channel; null without one.
ChannelDataPtr column_of(DashboardScreen *screen, const SourceRef &source, const QString &channel)
{
    const LapDataPtr lap = screen->sources()->selected_lap(source);
    return lap ? lap->channel_data().value(channel) : ChannelDataPtr();
}

// Whether the page shown follows the source's live lap: it is visible, and a dial on it shows
// its channel's newest live value.
bool page_follows(DashboardScreen *screen, const SourceRef &source)
{
    auto *page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
    if (!page || !page->is_visible())
        return false;
    for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject)) {
        auto *host = static_cast<ChannelAnalysisWidget *>(item);
        auto *dial = qobject_cast<AnalogGauge *>(host->gauge());
        if (!dial || host->selected_channels().size() != 1)
            continue;
        const ChannelDataPtr column = column_of(screen, source, host->selected_channels().first());
        if (column && column->values.size() > 5 && column->values.back().value != 0.0
            && dial->current_value(source) == column->values.back().value)
            return true;
    }
    return false;
}

// The row of the laps list showing lap `number` of the event device; -1 without one.
int lap_row(DashboardScreen *screen, qint64 eventdevice_id, int number)
{
    const auto &rows = screen->laps_view()->rows().rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].lap && rows[i].eventdevice && rows[i].eventdevice->eventdevice_id.toLongLong() == eventdevice_id
            && rows[i].lap->lap_number.toInt() == number)
            return i;
    return -1;
}

// Ticks the lap's box in the laps fly-in as a person does, once the fly-in has slid in.
void tick_lap(QQuickWindow *window, DashboardScreen *screen, qint64 eventdevice_id, int number)
{
    // The panel hides itself 1 s after a selection (the live one among them): that is over first.
    QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
    if (screen->laps_showing())
        screen->set_laps_showing(false);
    QTest::qWait(50);
    screen->set_laps_showing(true);
    QQuickItem *box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            box = dashboard_testing::lap_check_box(screen->laps_view(), lap_row(screen, eventdevice_id, number));
            return box && box->isEnabled() && QRectF(0, 0, window->width(), window->height()).contains(center_of(box));
        }(),
        5000);
    // Slid in and settled.
    QTest::qWait(800);
    click_middle(window, dashboard_testing::lap_check_box(screen->laps_view(), lap_row(screen, eventdevice_id, number)));
}

bool listed(DashboardScreen *screen, qint64 eventdevice_id)
{
    for (const BrimlaEventDevice &device : screen->sources()->listed_eventdevices())
        if (device.eventdevice_id.toLongLong() == eventdevice_id)
            return true;
    return false;
}

// The Live page of the Events tab: the row of the event device named so, tapped.
void choose_live_car(RunningApp &app, const QString &name)
{
    click_middle(app.window, find_item(app.root(), "tab_EVENTS"));
    QQuickItem *events = nullptr;
    QTRY_VERIFY((events = find_item(app.root(), "events_screen")) && events->isVisible());
    QQuickItem *live_list = find_item(events, "live_event_list");
    QQuickItem *view = find_item(live_list, "list_items_recycleview");
    QVERIFY(view);
    int index = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QVariantList rows = live_list->property("row_data").toList();
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].toMap().value("title").toString() == name)
                    index = i;
            return index >= 0;
        }(),
        15000);
    // The list may refresh itself as the tab shows: the row is tapped once it stands still,
    // again when the tap fell on a row being replaced.
    AppMainFrame *frame = app.application->frame();
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTest::qWait(400);
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
        QQuickItem *row = nullptr;
        QTRY_VERIFY([&] {
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
            return row && row->isVisible();
        }());
        click_middle(app.window, row);
        if (QTest::qWaitFor([&] { return frame->tabs()->name_at(frame->current_index()) == "DASHBOARD"; }, 1000))
            return;
    }
    QFAIL("the live car's row did not open the dashboard");
}

// The five registrations of an event device.
QStringList registrations_of(int eventdevice_id)
{
    QStringList addresses;
    for (const char *prefix : {"event.", "sensorData.", "overviewData.", "alertmessage.", "alertmsgAck."})
        addresses << QString::fromLatin1(prefix) + QString::number(eventdevice_id);
    return addresses;
}

bool registered(const dev::LiveTelemetryServer &live, int eventdevice_id)
{
    const QSet<QString> addresses = live.registered_addresses();
    for (const QString &address : registrations_of(eventdevice_id))
        if (!addresses.contains(address))
            return false;
    return true;
}

} // namespace

class TestDashboardApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void live_dashboard_in_the_running_application()
    {
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed));
        dev::DevService &service = dev.service;

        MemoryKeyStore store;
        Application application(dev.options(&store));
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *root = window->contentItem();
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY(application.frame()->signed_in());
        // The streaming car chosen, as a competitor row of its event page chooses it.
        application.frame()->on_eventdevice_selected(service.base_url() + "/api/v1/eventdevices/1");

        // The dashboard is built, lists the streaming car and follows its live stream.
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = qobject_cast<DashboardScreen *>(find_item(root, "dashboard_screen"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->listed_count(), 1, 10000);
        QVERIFY(screen->pages_count() >= 1);
        QVERIFY(screen->current_screen() && screen->current_screen()->isVisible());
        const SourceRef live_source = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live_source), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->selected_lap(live_source)->channel_data().value("RPM")
                                         && screen->sources()->selected_lap(live_source)->channel_data().value("RPM")->values.size() > 20,
                                 15000);
        screen->set_laps_showing(false);
        QTest::qWait(1500);
        const QImage shot = window->grabWindow();
        QVERIFY(shot.save(QStringLiteral("live_dashboard.png")));
    }

    void second_live_car_from_the_live_list_is_followed()
    {
        RunningApp app;
        QVERIFY(app.start(true));
        app.sign_in();
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        dev::LiveTelemetryServer &live = app.dev.live;
        const QString car1 = app.dev.service.data().eventdevices.value(1).name;
        const QString car2 = app.dev.service.data().eventdevices.value(2).name;
        const SourceRef live1 = SourceRef::live(1), live2 = SourceRef::live(2);

        // The first car from Events -> Live: the dashboard follows it.
        choose_live_car(app, car1);
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = app.dashboard()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live1), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(page_follows(screen, live1), 10000);
        QVERIFY(registered(live, 1));

        // A recorded lap of a device of a past event, ticked.
        qint64 recorded = 0;
        for (const dev::DevEventDevice &entry : app.dev.service.data().eventdevices)
            if (entry.event_id == 2 && !recorded)
                recorded = entry.id;
        QVERIFY(recorded);
        const int recorded_lap = app.dev.service.data().laps_of(recorded).size();
        app.application->frame()->on_eventdevice_selected(app.eventdevice_uri(recorded));
        QTRY_VERIFY_WITH_TIMEOUT(lap_row(screen, recorded, recorded_lap) >= 0 && !screen->laps_view()->laps_loading(), 10000);
        tick_lap(app.window, screen, recorded, recorded_lap);
        const SourceRef recorded_source(recorded_lap, recorded);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(recorded_source), 10000);
        app.shot(QStringLiteral("two_live_cars_1_first.png"));

        // The second car: one live car at a time, so the first goes with the toast; the second
        // streams into the page shown, and the recorded lap stays ticked and shown.
        choose_live_car(app, car2);
        QTRY_VERIFY_WITH_TIMEOUT(toast_count(toasts, "You can only watch one live stream at a time") == 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live2) && !screen->sources()->is_selected(live1), 10000);
        QVERIFY(!listed(screen, 1));
        QVERIFY(listed(screen, 2) && listed(screen, recorded));
        QCOMPARE(lap_row(screen, 1, 1), -1);
        QTRY_VERIFY_WITH_TIMEOUT(registered(live, 2) && !live.registered_addresses().contains("sensorData.1"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page_follows(screen, live2), 10000);
        QVERIFY(screen->laps_view()->rows().at(lap_row(screen, recorded, recorded_lap)).selected);
        QVERIFY(screen->sources()->is_selected(recorded_source));
        screen->set_laps_showing(false);
        app.shot(QStringLiteral("two_live_cars_2_second.png"));

        // And back to the first car: followed again, streaming.
        choose_live_car(app, car1);
        QTRY_VERIFY_WITH_TIMEOUT(toast_count(toasts, "You can only watch one live stream at a time") == 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live1) && !screen->sources()->is_selected(live2), 10000);
        QVERIFY(!listed(screen, 2));
        QTRY_VERIFY_WITH_TIMEOUT(registered(live, 1) && !live.registered_addresses().contains("sensorData.2"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page_follows(screen, live1), 10000);
        QVERIFY(screen->sources()->is_selected(recorded_source));
        screen->set_laps_showing(false);
        app.shot(QStringLiteral("two_live_cars_3_first_again.png"));
    }

    void popup_rule_on_live_samples_raises_the_alert_bar()
    {
        RunningApp app;
        QVERIFY(app.start(false));
        app.sign_in();
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        app.application->frame()->on_eventdevice_selected(app.eventdevice_uri(1));
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = app.dashboard()), 10000);
        const SourceRef live1 = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(column_of(screen, live1, "RPM") && column_of(screen, live1, "RPM")->values.size() > 5,
                                 15000);
        screen->set_laps_showing(false);

        // A rule on RPM that is always on, with a popup action.
        auto *prefs = static_cast<BrimlaUserPrefs *>(app.application->frame()->settings()->userPrefs());
        auto popup = std::make_shared<PopupAlertAction>(QStringLiteral("Check engine"));
        prefs->set_alertrules(QStringLiteral("RPM"),
                              std::make_shared<AlertRuleCollection>(
                                  QStringLiteral("RPM"),
                                  QList<AlertRulePtr>{std::make_shared<AlertRule>(
                                      true, AlertRule::RANGE_GREATHER_THAN_EQUAL, 0, QVariant(), 0, 0,
                                      QList<AlertActionPtr>{popup})}));

        // The bar rises to 80 % of the screen's height, at the bottom centre above 50 dp.
        PopupAlertViewBase *bar = screen->popup_alert();
        QTRY_COMPARE_WITH_TIMEOUT(bar->alert_count(), 1, 5000);
        QTRY_VERIFY(!bar->is_animating() && bar->height() > 0);
        QCOMPARE(bar->height(), 0.8 * screen->height());
        QCOMPARE(bar->parentItem()->height(), screen->height());
        const QRectF area = bar->mapRectToItem(screen, QRectF(0, 0, bar->width(), bar->height()));
        QCOMPARE(area.bottom(), screen->height() - 50);
        QCOMPARE(area.center().x(), screen->width() / 2);
        AlertScreenBase *shown = bar->current_screen();
        QVERIFY(shown && shown->isVisible());
        QQuickItem *message = tree_find_item(shown, "objectName", QStringLiteral("alert_message"));
        QVERIFY(message && message->isVisible() && message->height() > 100);
        QCOMPARE(message->property("text").toString(), QStringLiteral("Check engine"));
        // What the user sees: the bar in the action's red over most of its area.
        QTest::qWait(300);
        const QImage image = app.window->grabWindow();
        const QRect pixels = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toRect().intersected(image.rect());
        int red = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); y += 2)
            for (int x = pixels.left(); x <= pixels.right(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 230 && c.green() < 30 && c.blue() < 30;
            }
        QVERIFY2(red > pixels.width() * pixels.height() / 4 / 3, qPrintable(QString::number(red)));
        QVERIFY(image.save(QStringLiteral("alert_bar.png")));

        // OK answers the alert: it goes, and stays away while the rule stays on.
        click_middle(app.window, tree_find_item(shown, "objectName", QStringLiteral("alert_ok_yes")));
        QTRY_COMPARE(bar->alert_count(), 0);
        QVERIFY(popup->is_squelched());
        QTRY_COMPARE(bar->height(), 0.0);
        QTest::qWait(500);
        QCOMPARE(bar->alert_count(), 0);
        QCOMPARE(toast_count(toasts, "Error sending alert ack") + toast_count(toasts, "Error sending alert reply"), 0);

        // An alert of another source in the same bar gets its acknowledgement and the answer.
        ReplySink sink;
        bar->add_alert(QStringLiteral("pit"), std::make_shared<PopupAlertAction>(QStringLiteral("Box now")), &sink,
                       false, 7);
        QTRY_COMPARE(bar->alert_count(), 1);
        QCOMPARE(sink.messages, (QVariantList{QVariantMap{{"alertmsgAck", QVariantMap{{"id", 7}}}}}));
        QTRY_VERIFY(!bar->is_animating() && bar->height() == 0.8 * screen->height());
        click_middle(app.window, tree_find_item(bar->current_screen(), "objectName", QStringLiteral("alert_ok_yes")));
        QTRY_COMPARE(sink.messages.size(), 2);
        QCOMPARE(sink.messages.last(),
                 QVariant(QVariantMap{{"alertmsgReply", QVariantMap{{"priority", 1}, {"message", "OK"}}}}));
        QTRY_COMPARE(bar->alert_count(), 0);
    }

    void sign_out_empties_the_dashboard()
    {
        RunningApp app;
        QVERIFY(app.start(false));
        app.sign_in();
        app.application->frame()->on_eventdevice_selected(app.eventdevice_uri(1));
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = app.dashboard()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(lap_row(screen, 1, 12) >= 0 && !screen->laps_view()->laps_loading(), 10000);
        tick_lap(app.window, screen, 1, 12);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(SourceRef(12, 1)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(SourceRef::live(1)), 15000);
        QVERIFY(!screen->worker()->service_token().token().isEmpty());

        // Signed out: no row, no device, no shown lap and no token of the ended sign-in stay.
        app.application->frame()->on_logout();
        QVERIFY(!screen->brimla_connection());
        QCOMPARE(screen->laps_view()->rows().rows().size(), 0);
        QCOMPARE(screen->listed_count(), 0);
        QVERIFY(screen->worker()->service_token().token().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->selected_sources().isEmpty(), 10000);

        // The next sign-in's connection and token are taken, and a device opens with it.
        app.sign_in();
        QTRY_VERIFY_WITH_TIMEOUT(screen->brimla_connection() == app.application->frame()->brimla_connection(), 10000);
        QCOMPARE(screen->worker()->service_token().token(), screen->brimla_connection()->token().token);
        app.application->frame()->on_eventdevice_selected(app.eventdevice_uri(1));
        QTRY_VERIFY_WITH_TIMEOUT(lap_row(screen, 1, 12) >= 0, 10000);
    }

    void frame_of_unknown_channels_changes_nothing()
    {
        RunningApp app;
        QVERIFY(app.start(false));
        app.sign_in();
        dev::LiveTelemetryServer &live = app.dev.live;
        app.application->frame()->on_eventdevice_selected(app.eventdevice_uri(1));
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = app.dashboard()), 10000);
        const SourceRef live1 = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(page_follows(screen, live1), 15000);
        screen->set_laps_showing(false);
        // The histogram of the page shown highlights the bar of the newest sample.
        HistogramView *histogram = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto views = tree_find_item_class(screen->current_screen(), HistogramView::staticMetaObject);
                histogram = views.isEmpty() ? nullptr : static_cast<HistogramView *>(views.first());
                return histogram && histogram->highlighted_bar() >= 0 && !histogram->rebuild_pending();
            }(),
            10000);
        // The car's frames stop; what was sent has arrived.
        live.set_sample_rate(0.01);
        QTest::qWait(500);
        const int highlighted = histogram->highlighted_bar();
        const QList<int> counts = histogram->counts();
        const std::size_t samples = column_of(screen, live1, "RPM")->values.size();
        QVERIFY(highlighted >= 0);

        // A frame of the followed car naming a channel the lap has no column for, then one of
        // a car not followed, whose warning tells that the first was handled.
        live.send_raw_frame(R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"NoSuchChannel","value":5}]}})");
        live.send_raw_frame(R"({"address":"sensorData.99","body":{"eventDeviceId":99,"values":[{"name":"RPM","value":5}]}})");
        QTRY_COMPARE_WITH_TIMEOUT(log_count("DashboardScreen: No lap data available for source ref live_99"), 1, 5000);
        QTest::qWait(200);
        QCOMPARE(column_of(screen, live1, "RPM")->values.size(), samples);
        QVERIFY(!histogram->rebuild_pending());
        QCOMPARE(histogram->highlighted_bar(), highlighted);
        QCOMPARE(histogram->counts(), counts);
    }
};

QTEST_MAIN(TestDashboardApp)
#include "tst_dashboard_app.moc"
