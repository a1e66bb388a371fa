// The dashboard screen in a window against the dev service: pages from the default
// dashboards sorted by name, the wrapping carousel, the live stream appended to the followed
// device's live lap (the 6001st sample dropping the oldest), a completed lap adding a row and
// restarting the live lap, samples of a device not followed withdrawn, re-registration on
// reconnect, and the live colour only for live sources.
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule.h"
#include "core/alerts/alert_rule_collection.h"
#include "core/live/brimla_livestream.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/theme/color_scheme.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"
#include "dashboard/dashboard_color_sequence.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/editor/gauge_selection_logic.h"
#include "gauge/host/channel_analysis_widget.h"
#include "dashboard/screen/dashboard_screen.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"

#include <QJsonArray>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QUuid>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The plugin is linked statically, so nothing else refers to it; without this line the linker may
// drop it and "import Brimla.Dashboard" in ShownScreen would fail.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;

namespace {

// A dashboard screen in a 1400 x 800 window together with the settings, tracks and folder it works
// on, plus helpers that act as the user does. It takes its connection from the DevServiceFixture,
// so that fixture has to be created first and outlive it.
struct ShownScreen
{
    // Hands the screen its settings, tracks and connection before dispatch_enter(), so that all
    // three are in place when the screen is entered.
    explicit ShownScreen(DevServiceFixture &dev) : harness(QSize(1400, 800))
    {
        settings = std::make_unique<SystemSettings>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                    &BrimlaUserPrefs::create_instance);
        // The tests read the preference sections right after construction, so loading has to be
        // over before the screen is given these settings.
        settings->userPrefs()->wait_until_loaded();
        tracks = std::make_unique<TrackManager>(dir.path() + "/tracks", QStringLiteral(BRIMLA_BASE_DIR));
        screen = qobject_cast<DashboardScreen *>(
            harness.show("import Brimla.Dashboard\nDashboardScreen { width: 1400; height: 800 }"));
        screen->set_settings(settings.get());
        screen->set_track_manager(tracks.get());
        screen->set_brimla_connection(dev.connection.get());
        screen->dispatch_enter();
    }
    // Looks up an item by object name whether or not it is shown, which is why tests of hidden
    // parts such as the sub-panel go on to ask isVisible().
    QQuickItem *find(const char *name) const
    {
        return tree_find_item(harness_window()->contentItem(), "objectName", QString::fromLatin1(name));
    }
    // The shown item whose `text` is `text` (dialog buttons, menu rows).
    QQuickItem *find_text(const QString &text) const
    {
        // The first match is returned, and null when nothing fits. A closed dialog's texts drop
        // out through isVisible(), which lets the tests use a null result as proof that a dialog
        // has gone.
        for (QQuickItem *item : tree_find_item_class(harness_window()->contentItem(), QQuickItem::staticMetaObject))
            if (item->isVisible() && item->property("text").toString() == text && item->width() > 0)
                return item;
        return nullptr;
    }
    void click(QQuickItem *item) { click_middle(harness.window(), item); }
    void type_text(const QString &text)
    {
        // The keys go to whatever has the focus, so the field has to be clicked first. Characters
        // outside Latin-1 can't be typed this way, because toLatin1() gives 0 for them.
        for (const QChar c : text)
            QTest::keyClick(harness.window(), c.toLatin1());
    }
    // A picture of the window for a person to look at (when BRIMLA_SHOT_DIR names a folder).
    void shot(const QString &name)
    {
        // With the variable unset or empty nothing is grabbed or written, so an ordinary run
        // leaves no pictures behind.
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            harness.grab_window().save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath(name));
    }
    // The harness gives its window through a non-const method, while the finders above are const;
    // the cast bridges the two without changing the harness.
    QQuickWindow *harness_window() const { return const_cast<RenderHarness &>(harness).window(); }
    QObject *menu() const { return screen->property("customization_popup").value<QObject *>(); }

    // The laps list in the fly-in: a row's check box, scrolled into view first.
    QQuickItem *lap_box(int row) const { return lap_check_box(screen->laps_view(), row); }
    int row_of_lap(int number) const { return dashboard_testing::row_of_lap(screen->laps_view()->rows(), number); }
    // Ticks or unticks the lap's box as the user does, once the box can take it.
    bool toggle_lap(int number)
    {
        // The row is worked out once, so the list must not gain or lose rows while the loop below
        // waits for the box.
        const int row = row_of_lap(number);
        QQuickItem *box = nullptr;
        // This limit counts real time, unlike the waits on ManualClock: the box depends on the
        // window making the row, which qWait() lets happen.
        QElapsedTimer timer;
        timer.start();
        // The box is fetched again on each round, since a row scrolled into view may not have its
        // item yet and a box may still be disabled. After 5 s the method gives up with false; true
        // means the box was clicked, not that the lap was accepted.
        while (!(box = lap_box(row)) || !box->isEnabled()) {
            if (timer.elapsed() > 5000)
                return false;
            QTest::qWait(5);
        }
        click(box);
        return true;
    }
    // Adds the device by its service address and returns once its laps are listed and the current
    // page is ready for use. The order matters: the tests tick laps directly afterwards and look
    // up gauges on that page.
    void open_device(DevServiceFixture &dev, ManualClock &clock, qint64 id)
    {
        screen->add_eventdevice(dev.eventdevice_uri(id));
        // The count must be exactly one, so this helper fits a screen that has no device yet.
        QVERIFY(pump_until(clock, [&] { return screen->listed_count() == 1 && !screen->laps_view()->laps_loading(); }));
        // The shown page has built itself by now (it waits for its data source on the clock).
        clock.advance_in_steps(0.3, 0.05);
        auto *page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
        QVERIFY(page && page->is_initialized());
    }

    // Declared first, so the folder exists before the settings and tracks that are given paths in
    // it, and is deleted after they are destroyed.
    QTemporaryDir dir;
    RenderHarness harness;
    std::unique_ptr<SystemSettings> settings;
    std::unique_ptr<TrackManager> tracks;
    DashboardScreen *screen = nullptr;
};

// The first argument of the signal is the toast's text. The empty case is handled separately
// because last() must not be called on an empty list; a comparison with an expected text then
// fails normally.
QString last_toast(const QSignalSpy &toasts) { return toasts.isEmpty() ? QString() : toasts.last().first().toString(); }

// A batch with one RPM value, in the form SensorData takes for a device.
std::vector<LiveSample> rpm_sample(double value) { return {LiveSample{QStringLiteral("RPM"), ChannelValue(value)}}; }

} // namespace

// Each test that needs a screen builds its own service fixture and ShownScreen, so pages,
// preferences and request counts start fresh. Time is driven by m_clock: slides, delayed menu
// closing and playback advance when a test moves the clock, mostly through settle(), while
// pump_until() is used for results that arrive later, such as laps from the service.
class TestDashboardScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keep_test_log(); }
    // Runs before every test row and is paired with end_on_clock() in cleanup(), which runs even
    // when a check has failed and left the test early.
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void pages_from_default_dashboards_sorted_and_wrapping()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        // The gauge editor stops offering the video gauge once a dashboard is loaded.
        QCOMPARE(GaugeSelectionLogic::default_hidden_gauges(), QStringList{QStringLiteral("Video")});
        // The section was seeded from the landscape defaults and the pages are in name order.
        QCOMPARE(s.settings->userPrefs()->get_pref_section("analysis").size(), 3);
        // Three entries in the section give three pages, so the indexes 0, 1 and 2 used below are
        // all there are.
        QCOMPARE(screen->pages_count(), 3);
        QCOMPARE(screen->pages().at(0)->dash_name(), QStringLiteral("Engine"));
        QCOMPARE(screen->pages().at(1)->dash_name(), QStringLiteral("Laps"));
        QCOMPARE(screen->pages().at(2)->dash_name(), QStringLiteral("Race"));
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        QVERIFY(screen->pages().at(0)->isVisible());
        // The arrows do nothing while the laps panel shows.
        QVERIFY(screen->laps_showing());
        // The laps panel is still open here, so this call must leave page 0 current; the same call
        // after the panel is hidden moves to page 1.
        screen->screen_right();
        settle();
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        screen->set_laps_showing(false);
        screen->screen_right();
        settle();
        QCOMPARE(screen->current_screen(), screen->pages().at(1));
        // is_visible() is the page's own state, distinct from the item's isVisible(): during a
        // slide the entering page is drawn while is_visible() is still false, as the arrow test
        // checks.
        QVERIFY(!screen->pages().at(0)->is_visible());
        QVERIFY(screen->pages().at(1)->is_visible());
        // Next from the last page wraps to the first, previous from the first to the last.
        screen->screen_right();
        settle();
        QCOMPARE(screen->current_screen(), screen->pages().at(2));
        screen->screen_right();
        settle();
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        // A real key press, so the window's key handling is covered as well as the method. From
        // page 0 the step back wraps to page 2.
        QTest::keyClick(s.harness.window(), Qt::Key_Left);
        settle();
        QCOMPARE(screen->current_screen(), screen->pages().at(2));
        // The lock follows the current page.
        const bool locked = screen->current_locked();
        // Page 2 is current after the wrap, so the toggle has to show up on that page.
        screen->_toggle_lock();
        QCOMPARE(screen->pages().at(2)->locked(), !locked);
        // A page can be added and removed; the last one stays, and stays shown when flipped.
        screen->add_page();
        settle();
        // The new page goes to the end and becomes current: three pages make four, and the new one
        // has index 3.
        QCOMPARE(screen->pages_count(), 4);
        QCOMPARE(screen->current_screen(), screen->pages().at(3));
        // Three removals take four pages down to one. The fourth call returns false, and the count
        // below confirms that the page is still there.
        QVERIFY(screen->remove_current_page());
        QVERIFY(screen->remove_current_page());
        QVERIFY(screen->remove_current_page());
        QVERIFY(!screen->remove_current_page());
        QCOMPARE(screen->pages_count(), 1);
        // Removing a page also removes its entry from the preferences, so the section has to
        // shrink together with the page list.
        QCOMPARE(s.settings->userPrefs()->get_pref_section("analysis").size(), 1);
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        QVERIFY(screen->pages().at(0)->is_visible());
        // With one page the next page is the page itself. It must not end up hidden as the page
        // being left.
        screen->screen_right();
        settle();
        QVERIFY(screen->pages().at(0)->is_visible());
    }

    // Two rows cross the ends of the page list and one is a plain step. On a wrap the index moves
    // against the arrow, for example from 2 to 0 with the right arrow, so a slide direction
    // derived from comparing indexes would fail here.
    void arrows_slide_the_next_page_in_from_their_side_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("from_right");
        // -1: the last page
        QTest::newRow("right arrow on the last page: the first, from the right") << -1 << "right_arrow" << 0 << true;
        QTest::newRow("left arrow on the first page: the last, from the left") << 0 << "left_arrow" << -1 << false;
        QTest::newRow("right arrow on the first page: the second, from the right") << 0 << "right_arrow" << 1 << true;
    }

    void arrows_slide_the_next_page_in_from_their_side()
    {
        QFETCH(int, start);
        QFETCH(QString, arrow);
        QFETCH(int, target);
        QFETCH(bool, from_right);
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        // The data rows are made before any screen exists, so -1 is turned into an index here:
        // with three pages it becomes 2.
        const int last = screen->pages_count() - 1;
        if (start < 0)
            start = last;
        if (target < 0)
            target = last;
        // The screen opens on page 0, so a single step to the left wraps to the last page. It is
        // settled fully so that no earlier slide is running when the arrow is clicked.
        if (start == last) {
            screen->screen_left();
            settle();
        }
        AnalysisCarousel *carousel = screen->tabs();
        BaseConfigurableAnalysisPage *leaving = screen->pages().at(start);
        BaseConfigurableAnalysisPage *coming = screen->pages().at(target);
        QCOMPARE(screen->current_screen(), leaving);
        // The width is the yardstick for the positions below, so the carousel has to be laid out
        // before they mean anything.
        const double width = carousel->width();
        QVERIFY(width > 500);

        s.click(s.find(arrow.toLatin1().constData()));
        // The page left stops being shown at once; the new one slides in and enters at the end.
        QVERIFY(carousel->animating());
        // Neither page counts as visible during the slide: the old one has been left and the new
        // one has not entered yet. Code that relies on is_visible() must expect this gap.
        QVERIFY(!leaving->is_visible());
        QVERIFY(!coming->is_visible());
        // Stops part of the way through. The slide must still be running after 0.2 s and be over
        // by 0.6 s, so a change to its duration has to stay within these bounds.
        m_clock.advance_in_steps(0.2, 1.0 / 60);
        const double coming_x = carousel->holder_of(coming)->x();
        const double leaving_x = carousel->holder_of(leaving)->x();
        QVERIFY(carousel->holder_of(coming)->isVisible());
        if (from_right) {
            QVERIFY2(coming_x > 0 && coming_x < width, qPrintable(QString::number(coming_x)));
            QVERIFY(leaving_x < 0);
        } else {
            QVERIFY2(coming_x < 0 && coming_x > -width, qPrintable(QString::number(coming_x)));
            QVERIFY(leaving_x > 0);
        }
        // The two holders move as one strip, exactly one width apart. With a width of 1400 and the
        // new page at 900 coming from the right, the old page stands at -500, and -500 - 900 is
        // -1400.
        QCOMPARE(leaving_x - coming_x, from_right ? -width : width);
        // The current page changes when the slide ends, not when the arrow is pressed.
        QCOMPARE(screen->current_screen(), leaving);
        // What the user sees half-way: the new page's area straddles the carousel's middle.
        const QRect coming_rect = RenderHarness::item_rect(coming);
        QVERIFY(from_right ? coming_rect.left() > RenderHarness::item_rect(carousel).left()
                           : coming_rect.right() < RenderHarness::item_rect(carousel).right());
        // Together with the first 0.2 s this makes 0.6 s, the same span that settle() allows for a
        // slide.
        m_clock.advance_in_steps(0.4, 1.0 / 60);
        QVERIFY(!carousel->animating());
        QCOMPARE(screen->current_screen(), coming);
        // At rest the new page's holder sits at the origin and the old one's is hidden, so the
        // latter cannot cover the page wherever the slide left it.
        QCOMPARE(carousel->holder_of(coming)->x(), 0.0);
        QVERIFY(!carousel->holder_of(leaving)->isVisible());
        QVERIFY(coming->is_visible());
        QCOMPARE(carousel->direction(), from_right ? QStringLiteral("right") : QStringLiteral("left"));
    }

    void customization_menu_follows_the_page_lock()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->set_laps_showing(false);
        settle();
        BaseConfigurableAnalysisPage *page = screen->pages().at(0);
        // The menu's size and contents depend on this lock, so the starting state is checked
        // before the first click.
        QVERIFY(page->locked());

        // On a locked page only the top row shows, the menu held at 85 dp (the menu adds its
        // 10 dp rim when it opens).
        s.click(s.find("preferences_button"));
        settle();
        QObject *menu = s.menu();
        QVERIFY(menu);
        QVERIFY(menu->property("visible").toBool());
        QCOMPARE(menu->property("forced_height").toDouble(), 85.0);
        QCOMPARE(menu->property("height").toDouble(), 95.0);
        QVERIFY(!s.find("edit_remove_subpanel")->isVisible());
        // The same button is used throughout: its caption and icon are read again after each click
        // to see that they follow the page.
        QQuickItem *lock = s.find("lock_dashboard_button");
        QCOMPARE(lock->property("label_text").toString(), QStringLiteral("Locked"));
        QCOMPARE(lock->property("icon").toString(), QStringLiteral("lock"));
        QCOMPARE(s.find("add_dashboard_button")->property("label_text").toString(), QStringLiteral("Add"));

        // Unlocking inside the menu shows the sub-panel and grows the menu to 170 dp.
        s.click(lock);
        settle();
        QVERIFY(!page->locked());
        // The corner button shows the same lock as the menu, so unlocking in one place has to
        // reach the other.
        QVERIFY(!s.find("lock_button")->property("locked").toBool());
        QCOMPARE(menu->property("height").toDouble(), 170.0);
        QVERIFY(s.find("edit_remove_subpanel")->isVisible());
        QCOMPARE(lock->property("label_text").toString(), QStringLiteral("Unlocked"));
        QCOMPARE(lock->property("icon").toString(), QStringLiteral("lock-open-variant"));
        const QStringList captions{s.find("add_gauge_button")->property("label_text").toString(),
                                   s.find("edit_dashboard_button")->property("label_text").toString(),
                                   s.find("remove_dashboard_button")->property("label_text").toString()};
        QCOMPARE(captions, QStringList({"Add gauge", "Settings", "Remove"}));
        s.shot(QStringLiteral("customization_menu.png"));
        QVERIFY(s.find("add_gauge_button")->isVisible());

        // Locking again shrinks it to 95 dp and closes it half a second later.
        s.click(lock);
        QVERIFY(page->locked());
        // Read without settling first: the height changes with the click itself, and the delay
        // applies to closing alone.
        QCOMPARE(menu->property("height").toDouble(), 95.0);
        // The two steps bracket the half second: at 0.4 s the menu must still be open, and at 0.55
        // s it must be closed.
        m_clock.advance(0.4);
        QVERIFY(menu->property("visible").toBool());
        m_clock.advance(0.15);
        QVERIFY(!menu->property("visible").toBool());

        // The corner lock unlocks the page; the menu then opens held at 160 dp with the sub-panel.
        s.click(s.find("lock_button"));
        QVERIFY(!page->locked());
        s.click(s.find("preferences_button"));
        settle();
        // The held height differs from the first opening because the page was unlocked beforehand:
        // 160 plus the rim of 10 gives 170, against 85 plus 10 for a locked page.
        QCOMPARE(menu->property("forced_height").toDouble(), 160.0);
        QCOMPARE(menu->property("height").toDouble(), 170.0);
        QVERIFY(s.find("edit_remove_subpanel")->isVisible());
        // Add gauge opens the gauge editor of a new gauge on the page and closes the menu.
        const auto hosts = [&] { return tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject).size(); };
        // Gauges are counted through their host widgets. The lambda walks the page again on each
        // call, so the second count includes the host made by the click.
        const qsizetype hosts_before = hosts();
        s.click(s.find("add_gauge_button"));
        settle();
        QVERIFY(!menu->property("visible").toBool());
        QCOMPARE(hosts(), hosts_before + 1);
    }

    void page_settings_edit_the_name_and_aspect_ratio()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        // Toasts is shared by the whole program, so the spy is made inside the test and records
        // what is requested from here on.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        screen->set_laps_showing(false);
        settle();
        BaseConfigurableAnalysisPage *page = screen->pages().at(0);
        QSignalSpy saved(page, &BaseConfigurableAnalysisPage::config_saved);
        // The settings button sits in the sub-panel, which is hidden on a locked page, so the page
        // has to be unlocked before open_settings() can click it.
        screen->set_current_locked(false);
        const auto open_settings = [&] {
            s.click(s.find("preferences_button"));
            settle();
            s.click(s.find("edit_dashboard_button"));
            settle();
        };
        open_settings();
        QObject *dialog = screen->property("page_settings_dialog").value<QObject *>();
        QVERIFY(dialog && dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Dashboard Page Settings"));
        QQuickItem *content = s.find("page_settings");
        // The dialog starts from the page's present values; both fields are checked before
        // anything is typed so that the later changes are known to come from the user's input.
        QCOMPARE(content->property("dashboard_page_name").toString(), QStringLiteral("Engine"));
        QCOMPARE(s.find("aspect_ratio_item")->property("text").toString(), QStringLiteral("unconstrained"));

        // The user types a name and picks 9:16 from the ratio menu.
        s.click(s.find("dashboard_name"));
        // Selects the old name so that typing replaces it; without this the new letters would be
        // added to "Engine".
        QTest::keyClick(s.harness.window(), Qt::Key_A, Qt::ControlModifier);
        s.type_text(QStringLiteral("Track day"));
        s.click(s.find("aspect_ratio_item"));
        settle();
        s.click(s.find_text(QStringLiteral("9:16 (vertical)")));
        settle();
        // The menu shows "9:16 (vertical)", but the value kept and stored is the bare "9:16".
        QCOMPARE(content->property("dashboard_aspect_ratio").toString(), QStringLiteral("9:16"));
        s.shot(QStringLiteral("page_settings.png"));
        s.click(s.find_text(QStringLiteral("SAVE")));
        settle();
        // Polls in real time on top of what settle() has advanced, since the dialog may take a
        // little longer to disappear.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(page->dash_name(), QStringLiteral("Track day"));
        QCOMPARE(page->dash_aspect_ratio(), QStringLiteral("9:16"));
        QCOMPARE(last_toast(toasts), QStringLiteral("Track day"));
        // Stored in the page's configuration, and the page takes the ratio's shape.
        QVERIFY(pump_until(m_clock, [&] { return saved.size() >= 1; }));
        // If the page had no stored entry, value_or() gives an empty map and the comparisons below
        // fail with a readable message.
        const ConfigMap stored = s.settings->userPrefs()->get_pref_section("analysis").map(page->page_key()).value_or(ConfigMap());
        QCOMPARE(stored.value("dash_aspect_ratio").toString(), QStringLiteral("9:16"));
        QCOMPARE(stored.value("dash_name").toString(), QStringLiteral("Track day"));
        // 9:16 is 0.5625. The tolerance of 0.01 leaves room for sizes that do not divide exactly.
        QVERIFY(qAbs(page->width() / page->height() - 9.0 / 16.0) < 0.01);

        // The dialog opens again with the page's values; CLOSE keeps the page as it is.
        open_settings();
        QCOMPARE(content->property("dashboard_page_name").toString(), QStringLiteral("Track day"));
        QCOMPARE(s.find("aspect_ratio_item")->property("text").toString(), QStringLiteral("9:16 (vertical)"));
        s.click(s.find("dashboard_name"));
        QTest::keyClick(s.harness.window(), Qt::Key_A, Qt::ControlModifier);
        s.type_text(QStringLiteral("Other"));
        // Typing changes the dialog's content, not the page. The page takes the values through
        // SAVE, so "Other" is dropped here.
        s.click(s.find_text(QStringLiteral("CLOSE")));
        settle();
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(page->dash_name(), QStringLiteral("Track day"));
    }

    void remove_asks_first_and_keeps_the_last_page()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        screen->set_laps_showing(false);
        settle();
        // Unlocks on every call, because the remove button is in the sub-panel, and after a
        // removal a different page, possibly a locked one, is current.
        const auto press_remove = [&] {
            screen->set_current_locked(false);
            s.click(s.find("preferences_button"));
            settle();
            s.click(s.find("remove_dashboard_button"));
            settle();
        };
        press_remove();
        QVERIFY(!s.menu()->property("visible").toBool());
        // The dialog is recognised by its question: the text being found means it is open, and
        // null means it has closed.
        QVERIFY(s.find_text(QStringLiteral("Remove dashboard page?")));
        s.click(s.find_text(QStringLiteral("CANCEL")));
        settle();
        QTRY_VERIFY(!s.find_text(QStringLiteral("Remove dashboard page?")));
        const int pages = screen->pages_count();
        // With a single page the removal would be refused without a dialog, so the steps below
        // need at least two.
        QVERIFY(pages >= 2);

        // Read before the removal, because afterwards the page can no longer be asked for its key.
        const QString removed_key = screen->pages().at(0)->page_key();
        press_remove();
        s.click(s.find_text(QStringLiteral("OK")));
        settle();
        QCOMPARE(screen->pages_count(), pages - 1);
        QTRY_VERIFY(!s.find_text(QStringLiteral("Remove dashboard page?")));
        QVERIFY(!s.settings->userPrefs()->get_pref_section("analysis").contains(removed_key));
        // The following page moves up to index 0 and is shown at once, so the screen is not left
        // without a current page.
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        QVERIFY(screen->pages().at(0)->is_visible());

        // The last page is refused with the toast; no dialog asks.
        while (screen->pages_count() > 1)
            QVERIFY(screen->remove_current_page());
        press_remove();
        QCOMPARE(last_toast(toasts), QStringLiteral("Cannot remove: you need at least one dashboard"));
        // The second argument of the toast is checked along with its text. The empty case gives
        // 0.0, so a missing toast fails the comparison instead of reading past the list.
        QCOMPARE(toasts.isEmpty() ? 0.0 : toasts.last().at(1).toDouble(), 5.0);
        QVERIFY(!s.find_text(QStringLiteral("Remove dashboard page?")));
        QCOMPARE(screen->pages_count(), 1);
    }

    // Two rows are accepted, one for each known dash_type. Three are refused for different
    // reasons: no name, a type that is not known, and gauges that cannot be built.
    void pages_from_configurations_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("added");
        const QVariantMap gauge{{"Gauge Type", QVariantMap{{"gauge", "Digital"}}},
                                {"Channel", QVariantMap{{"channel", "Speed"}}}};
        QTest::newRow("grouped page with a ratio")
            << QVariantMap{{"dash_type", "flowgauge"}, {"dash_name", "Preset page"}, {"dash_aspect_ratio", "16:9"},
                           {"locked", false}, {"gauges", QVariantList{QVariantList{QVariantMap{{"config", gauge}}}}}}
            << true;
        QTest::newRow("free-form page")
            << QVariantMap{{"dash_type", "freeform"}, {"dash_name", "Free"}, {"gauges", QVariantList()}} << true;
        QTest::newRow("no dash_name") << QVariantMap{{"dash_type", "flowgauge"}, {"gauges", QVariantList()}} << false;
        QTest::newRow("unknown type") << QVariantMap{{"dash_type", "tiles"}, {"dash_name", "T"}} << false;
        // The type and the name are valid here, so the refusal has to come from building the
        // gauges, and a page begun before that point must not stay behind.
        QTest::newRow("broken gauges")
            << QVariantMap{{"dash_type", "freeform"}, {"dash_name", "F"}, {"gauges", QVariantList{QVariantMap{{"config", gauge}}}}}
            << false;
    }

    void pages_from_configurations()
    {
        QFETCH(QVariantMap, config);
        QFETCH(bool, added);
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        QSignalSpy failed(screen, &DashboardScreen::add_dashboard_failed);
        screen->set_laps_showing(false);
        settle();
        // A lap shown on the dashboard already.
        const SourceRef source(3, 1);
        LapData::MetaMap metas;
        metas.insert(QStringLiteral("Speed"), std::make_shared<ChannelMeta>(QStringLiteral("Speed")));
        // Selected before the page is made, so the new page cannot learn of the lap from a later
        // change; it has to take over what is already selected.
        screen->sources()->select(source, std::make_shared<LapData>(metas, source));

        const int before = screen->pages_count();
        // The method reports success through its result, while the reason for a failure travels by
        // the add_dashboard_failed signal.
        QCOMPARE(screen->_add_dashboard(config), added);
        settle();
        if (!added) {
            // A refused configuration must leave the page list as it was.
            QCOMPARE(screen->pages_count(), before);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Error"));
            // The cause follows this fixed opening and differs from row to row, so the start alone
            // is compared.
            QVERIFY(failed.first().at(1).toString().startsWith(QStringLiteral("There was an error loading the preset:\n\n")));
            QVERIFY(s.find_text(QStringLiteral("OK")));
            return;
        }
        QCOMPARE(screen->pages_count(), before + 1);
        // New pages go to the end, so the old count is the new page's index: with three pages
        // before, it is 3.
        BaseConfigurableAnalysisPage *page = screen->pages().at(before);
        QCOMPARE(screen->current_screen(), page);
        QCOMPARE(page->dash_name(), config.value("dash_name").toString());
        // The free-form row has no ratio, and a page without one reports "unconstrained".
        QCOMPARE(page->dash_aspect_ratio(), config.value("dash_aspect_ratio", "unconstrained").toString());
        QCOMPARE(page->source_refs(), QList<SourceRef>{source});
        // Stored under a new key: "dashboard_" and a time-based UUID.
        QVERIFY(page->page_key().startsWith(QStringLiteral("dashboard_")));
        // The prefix "dashboard_" is 10 characters long, so mid(10) leaves the UUID.
        QCOMPARE(QUuid::fromString(page->page_key().mid(10)).version(), QUuid::Time);
        // The preferences may be written after _add_dashboard() has returned, so the entry is
        // waited for rather than expected at once.
        QVERIFY(pump_until(m_clock, [&] {
            return s.settings->userPrefs()->get_pref_section("analysis").contains(page->page_key());
        }));
    }

    void three_laps_shown_on_a_page_and_a_fourth_refused()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        s.open_device(dev, m_clock, 1);
        BaseConfigurableAnalysisPage *page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
        QVERIFY(page);
        // The order of ticking matters: the page lists its sources in the order they were
        // selected, and the list below is compared element by element.
        for (int lap : {12, 11, 10})
            QVERIFY(s.toggle_lap(lap));
        const QList<SourceRef> shown{SourceRef(12, 1), SourceRef(11, 1), SourceRef(10, 1)};
        QVERIFY(pump_until(m_clock, [&] { return page->source_refs() == shown; }));
        // The gauges ask for the new laps' columns half a second later (before the panel hides).
        m_clock.advance_in_steps(0.7, 0.05);
        // Every gauge of the page holds each lap's column of its channel.
        const QList<QQuickItem *> hosts = tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject);
        // Six gauges on this page make the request count further down meaningful, as each of them
        // needs data from all three laps.
        QCOMPARE(hosts.size(), 6);
        QVERIFY(pump_until(m_clock, [&] {
            for (QQuickItem *item : hosts) {
                auto *host = static_cast<ChannelAnalysisWidget *>(item);
                // Collects the laps for which this gauge holds a column with values. Null and
                // empty columns are passed over, so a lap that has been announced but not filled
                // keeps the wait going.
                QSet<SourceRef> sources;
                for (const ChannelKey &key : host->channel_data().keys())
                    if (host->channel_data().value(key) && !host->channel_data().value(key)->values.empty())
                        sources.insert(key.second);
                if (sources != QSet<SourceRef>(shown.begin(), shown.end()))
                    return false;
            }
            return true;
        }));
        // One request per lap, not per gauge: six gauges and three laps still make 3 requests, not
        // 18.
        QCOMPARE(dev.lap_data_requests().size(), 3);
        s.shot(QStringLiteral("three_laps.png"));

        // The fourth is refused with its toast and its box stays unticked; nothing is fetched.
        QVERIFY(s.toggle_lap(9));
        QCOMPARE(last_toast(toasts), QStringLiteral("Max laps selected"));
        QVERIFY(!s.lap_box(s.row_of_lap(9))->property("checked").toBool());
        QCOMPARE(screen->laps_view()->selected_laps_count(), 3);
        // Lets time pass so that a request started late would be seen before the counts are
        // compared again.
        pump_for(m_clock, 200);
        QCOMPARE(dev.lap_data_requests().size(), 3);
        QCOMPARE(page->source_refs(), shown);
        // The other pages show the laps too.
        for (BaseConfigurableAnalysisPage *other : screen->pages())
            QCOMPARE(other->source_refs(), shown);
    }

    void hundred_and_first_download_evicts_the_first()
    {
        DevServiceFixture dev(2);
        dev.add_laps(1, 101);
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        s.open_device(dev, m_clock, 1);
        // Shows a lap and takes it away again, leaving its data in the cache but nothing selected.
        // This keeps the test clear of the three-lap limit while the cache grows. Waiting for each
        // change matters, as the next click must not overtake a download.
        const auto tick_and_untick = [&](int lap) {
            const SourceRef source(lap, 1);
            if (!s.toggle_lap(lap) || !pump_until(m_clock, [&] { return screen->sources()->is_selected(source); }))
                return false;
            return s.toggle_lap(lap) && pump_until(m_clock, [&] { return !screen->sources()->is_selected(source); });
        };
        for (int lap = 1; lap <= 100; ++lap)
            QVERIFY2(tick_and_untick(lap), qPrintable(QString::number(lap)));
        // A hundred different laps mean a hundred requests, and the cache holds them all: the
        // limit is reached but not passed, so nothing has been purged.
        QCOMPARE(dev.lap_data_requests().size(), 100);
        QCOMPARE(log_count("DashboardScreen: purging lap cache item"), 0);
        // Lap 1 comes from the cache while 100 laps are kept.
        QVERIFY(tick_and_untick(1));
        QCOMPARE(dev.lap_data_requests().size(), 100);

        QVERIFY(tick_and_untick(101));
        QCOMPARE(dev.lap_data_requests().size(), 101);
        // Lap 1 was shown just before, yet it is the one dropped. Laps leave the cache in the
        // order they were downloaded, and using a cached lap does not renew its place.
        QCOMPARE(log_count("DashboardScreen: purging lap cache item 1_1"), 1);
        // Lap 1 is fetched again; lap 50 still comes from the cache.
        QVERIFY(tick_and_untick(1));
        // Fetching lap 1 again puts one lap too many in the cache once more. By the same order lap
        // 2 is the next to go, so lap 50 is a sound choice for the check that follows.
        QCOMPARE(dev.lap_data_requests().size(), 102);
        // The paths alone are compared, so a host or a query in either address makes no
        // difference.
        QCOMPARE(QUrl(dev.lap_data_requests().last().path).path(), QUrl(dev.laps(1).at(0).raw_data_uri).path());
        QVERIFY(tick_and_untick(50));
        QCOMPARE(dev.lap_data_requests().size(), 102);
        // The key is the lap and the device joined by an underscore. Exactly one line is expected,
        // since the first visit to lap 50 was a download.
        QCOMPARE(log_count("DashboardScreen: Pulling cached lap data for 50_1"), 1);
    }

    void playback_at_2x_reaches_the_end_and_starts_again()
    {
        DevServiceFixture dev(100); // laps of 10 s
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        auto *control = qobject_cast<DataPlaybackControl *>(screen->playback_control());
        s.open_device(dev, m_clock, 1);
        for (int lap : {12, 11})
            QVERIFY(s.toggle_lap(lap));
        // Both laps' times have to be in and the control ready; pressing play earlier would leave
        // the duration open.
        QVERIFY(pump_until(m_clock, [&] { return control->laps_elapsed_times().size() == 2 && control->is_ready(); }));
        screen->set_laps_showing(false);
        settle();
        settle();
        BaseConfigurableAnalysisPage *page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
        // The dials show, for each lap, the sample the playback stands at in that lap.
        const auto dials_follow = [&] {
            const QVariantMap indexes = control->current_laps_indexes_map();
            int checked = 0;
            for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject)) {
                auto *host = static_cast<ChannelAnalysisWidget *>(item);
                auto *dial = qobject_cast<AnalogGauge *>(host->gauge());
                // Gauges other than dials, and dials without exactly one channel, have no single
                // value to compare and are passed over.
                if (!dial || host->selected_channels().size() != 1)
                    continue;
                for (const SourceRef &source : {SourceRef(12, 1), SourceRef(11, 1)}) {
                    // A lap missing from the map gives 0, which the check below rejects together
                    // with a playback that has not left the first sample.
                    const int index = indexes.value(source.to_string()).toInt();
                    const ChannelDataPtr column =
                        screen->sources()->selected_lap(source)->channel_data().value(host->selected_channels().first());
                    if (!column || index <= 0 || index >= int(column->values.size()) || column->values[index].is_empty())
                        return false;
                    if (dial->current_value(source) != column->values[index].value)
                        return false;
                    ++checked;
                }
            }
            return checked == 6;
        };
        QSignalSpy ended(control, &DataPlaybackControl::end_of_data_playback);

        s.click(s.find("ff2_button"));
        QCOMPARE(control->state(), QStringLiteral("play"));
        QCOMPARE(control->playback_speed(), QStringLiteral("2x"));
        // The duration is in minutes, so 60 turns it into seconds and 2 allows for the double
        // speed: a lap of 10 s is played in about 5 s.
        const double seconds_to_end = control->duration() * 60 / 2;
        QVERIFY(seconds_to_end > 3);
        // At 60% of the run the end must not have been signalled, and the progress has to lie
        // around 0.6.
        m_clock.advance_in_steps(seconds_to_end * 0.6, 1.0 / 60);
        QVERIFY(ended.isEmpty());
        QVERIFY(control->playback_progress() > 0.5 && control->playback_progress() < 0.7);
        QVERIFY(dials_follow());
        s.shot(QStringLiteral("playback.png"));

        // 0.6 and 0.45 add up to 1.05 runs, so playback passes the end by about a twentieth and
        // should stand near 0.05 after starting again, well under the 0.2 allowed below.
        m_clock.advance_in_steps(seconds_to_end * 0.45, 1.0 / 60);
        QVERIFY(!ended.isEmpty());
        // Back at the start and playing on at the same speed.
        QCOMPARE(control->state(), QStringLiteral("play"));
        QCOMPARE(control->playback_speed(), QStringLiteral("2x"));
        QVERIFY2(control->playback_progress() < 0.2, qPrintable(QString::number(control->playback_progress())));
        const double progress = control->playback_progress();
        // A further half second shows that playback is really moving after the restart, not just
        // reporting "play".
        m_clock.advance_in_steps(0.5, 1.0 / 60);
        QVERIFY(control->playback_progress() > progress);
    }

    void live_stream_feeds_the_live_lap()
    {
        DevServiceFixture dev;
        dev::LiveTelemetryServer live;
        live.attach(dev.service);
        live.set_sample_rate(0.1);
        QVERIFY(live.listen());
        BrimlaLivestream stream;
        stream.open_connection(live.url().toString(), {{"Authorization", "Bearer " + dev.token.token}});
        QTRY_VERIFY(live.connection_count() == 1);
        // The fixture's connection is replaced by one that carries the stream. This has to happen
        // before ShownScreen is built, since its constructor hands the raw connection pointer to
        // the screen.
        dev.connection.reset(new BrimlaConnection(dev.token, std::make_shared<BrimlaAPI>(dev.token), BrimlaAccount(), &stream));
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->add_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return screen->listed_count() == 1 && !screen->laps_view()->laps_loading(); }));
        // Taken once the laps have loaded, so that the extra row further down can come from the
        // completed lap alone.
        const int rows_before = screen->laps_view()->laps_of(1).size();

        // The service says the car streams: the device is marked live and followed.
        screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return screen->sources()->is_selected(source); }));
        // Selecting the live lap is not enough: the server must also have received the
        // registration for this device's address.
        QVERIFY(pump_until(m_clock, [&] { return live.registered_addresses().contains(QStringLiteral("sensorData.1")); }));
        LapDataPtr lap = screen->sources()->selected_lap(source);
        // Starts the columns from empty, as the counts below assume that the first value fed here
        // is the first one held.
        lap->clear_lapdata();

        // The samples go straight into the handler instead of through the server. Each value
        // equals its number, so the first and last values tell which samples have been kept.
        for (int i = 0; i < 6000; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(i), QString()));
        // This pointer to the column is kept to the end of the test, where it also shows that the
        // live lap is emptied in place and not replaced by a new column.
        ChannelDataPtr rpm = lap->channel_data().value("RPM");
        QCOMPARE(int(rpm->values.size()), 6000);
        QCOMPARE(rpm->values.front().value, 0.0);
        screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(6000), QString()));
        // After sample 6000 the size is unchanged: value 0 has left at the front and 6000 has
        // joined at the back.
        QCOMPARE(int(rpm->values.size()), 6000);
        QCOMPARE(rpm->values.front().value, 1.0);
        QCOMPARE(rpm->values.back().value, 6000.0);

        // Samples of a device not followed: logged and withdrawn.
        screen->_on_livestream_sensor_data(SensorData(2, rpm_sample(1), QString()));
        QCOMPARE(log_count("DashboardScreen: No lap data available for source ref live_2"), 1);

        // A completed lap adds its row and restarts the live lap.
        QJsonObject body{{"eventDeviceId", 1},
                         {"newLap", QJsonObject{{"duration", 61.5}}},
                         {"timestamp", QJsonObject{{"$date", 1765800000000.0}}},
                         {"lapStats", QJsonObject{{"aggregates", QJsonObject()}}}};
        screen->_on_livestream_eventdevice(body);
        // The row arrives after the handler has returned, so it is waited for; by then the live
        // column has to be empty.
        QVERIFY(pump_until(m_clock, [&] { return screen->laps_view()->laps_of(1).size() == rows_before + 1; }));
        QCOMPARE(int(rpm->values.size()), 0);

        // The connection opens again: the followed device is registered again.
        const int registers = log_count("DashboardScreen: Livestream connection opened");
        // Drops the frames of the first registration, which would otherwise satisfy the search
        // below at once.
        live.clear_received_frames();
        // The signal is raised by hand while the socket stays open, which tests the screen's
        // reaction without a real reconnect.
        emit stream.connection_open();
        QVERIFY(pump_until(m_clock, [&] {
            // Both words have to be in the same frame, so a registration for some other address
            // does not count.
            for (const QString &frame : live.received_frames())
                if (frame.contains(QStringLiteral("\"register\"")) && frame.contains(QStringLiteral("sensorData.1")))
                    return true;
            return false;
        }));
        QCOMPARE(log_count("DashboardScreen: Livestream connection opened"), registers + 1);
        stream.close_connection();
    }

    void alert_tints_gauge_and_fills_the_alert_bar()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        auto colour = std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1});
        auto popup = std::make_shared<PopupAlertAction>(QStringLiteral("Over rev"));
        // The rule covers 7000 to 20000, so 8000 RPM sets off both of its actions and 3000
        // neither.
        auto rule = std::make_shared<AlertRule>(true, AlertRule::RANGE_BETWEEN, 7000, 20000, 0, 0,
                                                QList<AlertActionPtr>{colour, popup});
        // The cast holds because ShownScreen creates its settings with
        // BrimlaUserPrefs::create_instance. The rule is stored before any sample is sent, so the
        // first one already meets it.
        static_cast<BrimlaUserPrefs *>(s.settings->userPrefs())
            ->set_alertrules(QStringLiteral("RPM"), std::make_shared<AlertRuleCollection>(QStringLiteral("RPM"),
                                                                                          QList<AlertRulePtr>{rule}));
        // A followed live lap with an RPM column.
        const SourceRef source = SourceRef::live(1);
        LapData::MetaMap metas;
        metas.insert(QStringLiteral("RPM"), std::make_shared<ChannelMeta>(QStringLiteral("RPM")));
        // Selecting the live lap directly stands in for following a device. Without it the handler
        // would find no lap for device 1.
        screen->sources()->select(source, std::make_shared<LapData>(metas, source));

        for (int i = 0; i < 3; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(8000), QString()));
        // Compares pointers, so the state has to hold the rule's own action. The tint is there as
        // soon as the handler returns, whereas the popup is waited for.
        QVERIFY(screen->dashboard_state()->get_gauge_color(QStringLiteral("RPM")) == colour);
        QVERIFY(pump_until(m_clock, [&] { return screen->popup_alert()->alert_count() == 1; }));
        QCOMPARE(screen->popup_alert()->get_active_alerts().first()->popup_alertaction(), popup);
        // Back in range: the tint and the popup go.
        for (int i = 0; i < 3; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(3000), QString()));
        // No colour action left means a null pointer, which gives the gauge back its normal look.
        QVERIFY(!screen->dashboard_state()->get_gauge_color(QStringLiteral("RPM")));
        QVERIFY(pump_until(m_clock, [&] { return screen->popup_alert()->alert_count() == 0; }));
    }

    // The last two keys are channel names that contain the letters "live", one inside a word and
    // one as an ending. Live sources are written like "live_2", so a test on the text of the key
    // would colour these channels by mistake.
    void live_colour_only_for_live_sources_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<bool>("live");
        QTest::newRow("live source") << QVariant::fromValue(SourceRef::live(3)) << true;
        QTest::newRow("recorded lap") << QVariant::fromValue(SourceRef(7, 3)) << false;
        QTest::newRow("channel holding the letters") << QVariant(QStringLiteral("DeliveryPress")) << false;
        QTest::newRow("channel named live") << QVariant(QStringLiteral("OilTemp_live")) << false;
    }

    void live_colour_only_for_live_sources()
    {
        QFETCH(QVariant, key);
        QFETCH(bool, live);
        // A new sequence for every row, so colours given to earlier keys cannot affect the result.
        DashboardColorSequence colors;
        const Rgba green = get_color_from_hex(DashboardColorSequence::LIVE_COLOR);
        // For the rows marked false the colour must differ from the live one; which other colour
        // comes out is left open.
        QCOMPARE(colors.get_color(ColorKey::from_variant(key)) == green, live);
    }

private:
    // Lets slides, menus and dialogs run to their end.
    void settle()
    {
        // 36 steps of a sixtieth of a second, so animations pass through their frames instead of
        // jumping. The 0.6 s outlasts a page slide and the half-second delay before the menu
        // closes.
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        // The window lays out and draws what changed (lists make their rows then).
        QTest::qWait(30);
    }

    // Shared by all tests and not reset between them, so tests work with spans of time and not
    // with its absolute value.
    ManualClock m_clock{100.0};
};

QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"
