// The dashboard in the running application, used as a person uses it: the laps panel that
// stays while laps are ticked and goes a second after a touch or a pointer move beside it, the
// exit that slides it away and leaves the page live, the arrow keys, a chart marker without an
// index pausing the playback, a page shown and a gauge rebuilt by the editor taking up the
// playback's position, and channel colours that do not depend on the laps listed before.
#include "tests/dashboard/screen/dashboard_app_support.h"
#include "gauge/digital/digital_gauge.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::dashboard_testing;

namespace {

const SourceRef LAP1(1, RECORDED_EVENTDEVICE);
const SourceRef LAP2(2, RECORDED_EVENTDEVICE);

// The value of the lap's column at the sample.
double sample_of(DashboardScreen *screen, const SourceRef &lap, const QString &channel, int index)
{
    const ChannelDataPtr column = screen->sources()->selected_lap(lap)->channel_data().value(channel);
    return column->values[std::size_t(index)].value;
}

// The value the digital gauge of the channel shows for the lap, NaN without one.
double shown_value(const DashboardApp &app, const QString &channel, const SourceRef &lap)
{
    ChannelAnalysisWidget *host = app.host_of(channel);
    auto *digital = host ? qobject_cast<DigitalGauge *>(host->gauge()) : nullptr;
    DigitalGaugeElement *element = digital ? digital->element_for(lap) : nullptr;
    return element ? element->current_channel_value() : std::nan("");
}

// Counts the key presses that reach an item.
class KeyProbe : public QQuickItem
{
public:
    explicit KeyProbe(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemIsFocusScope); }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        event->accept();
    }
};

// Two laps ticked, the data on the page shown and the laps panel sent away by its handle.
void open_with_two_laps(DashboardApp &app)
{
    QVERIFY(app.open());
    QVERIFY(app.tick_lap(1));
    QVERIFY(app.tick_lap(2));
    QTRY_VERIFY_WITH_TIMEOUT(app.page_has_data({LAP1, LAP2}), 10000);
    QVERIFY(app.hide_laps_panel());
}

// Plays for a while with the play button and pauses; the playback's index of the lap.
int play_and_pause(DashboardApp &app, const SourceRef &lap)
{
    QQuickItem *play = app.find("play_button");
    app.click_at(scene_rect(play).center());
    if (!DashboardApp::wait_for([&] { return app.playback()->state() == QLatin1String("play"); }))
        return -1;
    QTest::qWait(1500);
    app.click_at(scene_rect(play).center());
    if (!DashboardApp::wait_for([&] { return app.playback()->state() == QLatin1String("pause"); }))
        return -1;
    const std::optional<int> index = app.playback()->current_laps_indexes().value(lap);
    return index.value_or(-1);
}

} // namespace

class TestDashboardInApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    // Ticking laps leaves the panel where it is; a touch or a pointer move on the page beside
    // it sends it away a second later; a move over the panel itself does not.
    void laps_panel_goes_a_second_after_the_user_turns_to_the_page_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("a touch on the page") << true;
        QTest::newRow("the pointer moved over the page") << false;
    }
    void laps_panel_goes_a_second_after_the_user_turns_to_the_page()
    {
        QFETCH(bool, touch);
        DashboardApp app(false);
        QVERIFY(app.open());
        QVERIFY(app.screen->laps_showing());
        QVERIFY(app.tick_lap(1));
        QVERIFY(app.tick_lap(2));
        QTest::qWait(2500);
        QVERIFY(app.screen->laps_showing());
        QQuickItem *laps = app.screen->laps_view();
        app.move_to(laps->mapToScene(QPointF(laps->width() / 2, laps->height() / 3)));
        QTest::qWait(2000);
        QVERIFY(app.screen->laps_showing());

        if (touch)
            app.click_at(app.point_on_page());
        else
            app.move_to(app.point_on_page());
        QTest::qWait(500);
        QVERIFY(app.screen->laps_showing());
        QTRY_VERIFY_WITH_TIMEOUT(!app.screen->laps_showing(), 3000);
    }

    // Leaving the dashboard slides the laps panel away, unbinds the arrow keys and leaves the
    // page shown: the live stream goes on moving its gauges.
    void leaving_slides_the_laps_away_and_keeps_the_page_live()
    {
        DashboardApp app(false, testing::DevServices::LapStreams | testing::DevServices::LiveFeed);
        QVERIFY(app.open(1));
        const SourceRef live = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(app.screen->sources()->is_selected(live), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(app.page_has_data({live}), 15000);
        const LapDataPtr lap = app.screen->sources()->selected_lap(live);
        auto newest_battery = [&] {
            const ChannelDataPtr column = lap->channel_data().value(QStringLiteral("Battery"));
            return column && !column->values.empty() ? column->values.back().value : std::nan("");
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown_value(app, "Battery", live), newest_battery(), 5000);
        BaseConfigurableAnalysisPage *page = app.page();
        QVERIFY(app.screen->laps_showing());

        app.application->frame()->on_view_events(QString());
        // It slides (it is not gone at once) and is gone at the end of the slide.
        QVERIFY(app.screen->laps_showing());
        QTRY_VERIFY_WITH_TIMEOUT(!app.screen->laps_showing(), 2000);
        QVERIFY(!app.screen->window_handlers_bound());
        QVERIFY(!app.screen->brimla_livestream()->is_on_dashboard_page());
        QVERIFY(page->is_visible());
        const std::size_t samples = lap->channel_data().value(QStringLiteral("Battery"))->values.size();
        QTRY_VERIFY_WITH_TIMEOUT(lap->channel_data().value(QStringLiteral("Battery"))->values.size() >= samples + 5, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown_value(app, "Battery", live), newest_battery(), 2000);
    }

    // Left and right flip the pages and go on to the item that has the keys.
    void arrow_keys_flip_pages_and_go_on()
    {
        DashboardApp app(false);
        QVERIFY(app.open());
        QVERIFY(app.hide_laps_panel());
        QCOMPARE(app.screen->pages_count(), 3);
        QQuickItem *first = app.screen->current_screen();
        KeyProbe probe(app.window->contentItem());
        probe.forceActiveFocus();
        QTRY_VERIFY(probe.hasActiveFocus());

        QTest::keyClick(app.window, Qt::Key_Right);
        QCOMPARE(probe.keys, 1);
        QTRY_VERIFY(app.screen->current_screen() != first);
        QTRY_VERIFY(!app.screen->tabs()->animating());
        QTest::keyClick(app.window, Qt::Key_Left);
        QCOMPARE(probe.keys, 2);
        QTRY_COMPARE(app.screen->current_screen(), first);
    }

    // A chart gauge whose marker the user moves outside the laps' samples reports no index;
    // the playback pauses all the same.
    void a_marker_without_an_index_pauses_the_playback()
    {
        DashboardApp app(false);
        open_with_two_laps(app);
        app.click_at(scene_rect(app.find("play_button")).center());
        QTRY_COMPARE(app.playback()->state(), QStringLiteral("play"));
        QTest::qWait(1200); // past the control's own second after the play
        BaseGauge *gauge = app.hosts().first()->gauge();
        QVERIFY(gauge->data_index_callback());
        gauge->data_index_callback()(gauge, {MarkerEvent{std::nullopt, LAP1}});
        QCOMPARE(app.playback()->state(), QStringLiteral("pause"));
    }

    // The page shown next takes up the paused position, and so does the page shown again.
    void pages_shown_take_up_the_paused_position()
    {
        DashboardApp app(false);
        open_with_two_laps(app);
        const int index = play_and_pause(app, LAP1);
        QVERIFY(index > 0);
        const int index2 = *app.playback()->current_laps_indexes().value(LAP2);
        QCOMPARE(shown_value(app, "Battery", LAP1), sample_of(app.screen, LAP1, "Battery", index));

        // The page before the first is the last one, "Race".
        app.click_at(scene_rect(app.find("left_arrow")).center());
        QTRY_COMPARE(app.page()->dash_name(), QStringLiteral("Race"));
        QTRY_VERIFY_WITH_TIMEOUT(app.page_has_data({LAP1, LAP2}), 10000);
        QTRY_COMPARE(shown_value(app, "Speed", LAP1), sample_of(app.screen, LAP1, "Speed", index));
        QCOMPARE(shown_value(app, "Speed", LAP2), sample_of(app.screen, LAP2, "Speed", index2));
        QVERIFY(sample_of(app.screen, LAP1, "Speed", index) != 0);

        // Back on the first page, after a second pause further on.
        const int later = play_and_pause(app, LAP1);
        QVERIFY(later > index);
        app.click_at(scene_rect(app.find("right_arrow")).center());
        QTRY_COMPARE(app.page()->dash_name(), QStringLiteral("Engine"));
        QTRY_COMPARE(shown_value(app, "Battery", LAP1), sample_of(app.screen, LAP1, "Battery", later));
    }

    // SAVE in the gauge editor builds the gauge anew: it shows the paused position at once its
    // data is in, and its gear shows as it did.
    void a_gauge_saved_in_the_editor_keeps_the_position_and_its_gear()
    {
        DashboardApp app(false);
        open_with_two_laps(app);
        const int index = play_and_pause(app, LAP1);
        QVERIFY(index > 0);
        app.click_at(scene_rect(app.find("lock_button")).center());
        QTRY_VERIFY(!app.page()->locked());
        ChannelAnalysisWidget *host = app.host_of("Battery");
        QVERIFY(host);
        QQuickItem *gear = host->options_panel();
        QTRY_COMPARE(gear->property("button_level").toDouble(), 1.0);

        app.click_at(scene_rect(gear).center());
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = gear->parentItem()->property("menu").value<QObject *>()) && menu->property("opened").toBool());
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = find_shown_text(app.window->contentItem(), "EDIT")));
        QTest::qWait(200); // the menu has its place
        app.click_at(scene_rect(edit).center());
        QTRY_VERIFY(host->customize_dialog());
        QTRY_VERIFY(host->customize_dialog()->property("opened").toBool());
        QQuickItem *save = nullptr;
        QTRY_VERIFY((save = find_shown_text(app.window->contentItem(), "SAVE")));
        QTest::qWait(200);
        BaseGauge *before = host->gauge();
        app.click_at(scene_rect(save).center());
        QTRY_VERIFY(host->gauge() && host->gauge() != before);
        QTRY_COMPARE_WITH_TIMEOUT(shown_value(app, "Battery", LAP1), sample_of(app.screen, LAP1, "Battery", index), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(host->options_panel()->property("button_level").toDouble(), 1.0, 3000);
        QTest::qWait(1500);
        QCOMPARE(host->options_panel()->property("button_level").toDouble(), 1.0);
    }

    // A channel's tile has the same colour whether or not another competitor's laps were
    // listed first (each run is a process of its own: colours last as long as the process).
    void channel_colours_do_not_follow_the_laps_listed()
    {
        QTemporaryDir dir;
        auto probe = [&](const QStringList &devices) {
            const QString out = dir.filePath(devices.join('_') + ".txt");
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(QStringLiteral(BRIMLA_COLOUR_PROBE), QStringList{out} + devices);
            if (!run.waitForFinished(90000) || run.exitCode() != 0) {
                qWarning() << "the colour probe ended with" << run.exitCode();
                return QString();
            }
            QFile file(out);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString alone = probe({QString::number(RECORDED_EVENTDEVICE)});
        const QString after_another = probe({QStringLiteral("3"), QString::number(RECORDED_EVENTDEVICE)});
        QVERIFY(alone.contains(QLatin1String("Battery=#")));
        QCOMPARE(after_another, alone);
    }

private:
    static QQuickItem *find_shown_text(QQuickItem *root, const QString &text)
    {
        for (QQuickItem *item : tree_find_item_class(root, QQuickItem::staticMetaObject))
            if (item->isVisible() && item->width() > 0 && item->property("text").toString() == text)
                return item;
        return nullptr;
    }
};

QTEST_MAIN(TestDashboardInApp)
#include "tst_dashboard_in_app.moc"
