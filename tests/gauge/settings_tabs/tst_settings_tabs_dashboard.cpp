// The overview's Settings tab in the running application against the dev service: a person adds
// the car overview to a new dashboard page through "Add gauge", switches a sensor on in the tab
// the editor moves to, and saves; the page's gauge then holds the options and the channels they
// enable. The thermal image's, bitmap's and track map's tabs are shown in the same editor.
// Screenshots (<kind>_tab_dashboard_<size>.png) are kept in the test's build folder.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/gauge/editor/ui_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using testing::find_item;

class TestSettingsTabsDashboard : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;

    // The switch of the settings row with the title.
    QQuickItem *row_switch(const QString &title)
    {
        const auto found = ui_driver::find_all(m_app.window(), [&title](QQuickItem *item) {
            QQuickItem *row = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
            return item->objectName() == QLatin1String("setting_switch") && row
                   && row->property("title").toString() == title;
        });
        return found.isEmpty() ? nullptr : found.first();
    }

    // The dashboard of a past competitor with a new, empty and unlocked page as current page.
    BaseConfigurableAnalysisPage *open_empty_page()
    {
        if (!m_screen) {
            dashboard_testing::PastCompetitor past = m_app.past_competitor();
            if (!past.device)
                return nullptr;
            m_app.select(past);
            if (!past.screen)
                return nullptr;
            m_screen = past.screen;
            dashboard_testing::wait_past_laps_auto_hide();
            m_screen->set_laps_showing(false);
            QTest::qWait(600);
        }
        const int pages_before = m_screen->pages_count();
        if (!m_screen->_add_dashboard({{"dash_type", "flowgauge"}, {"dash_name", "Tabs"}, {"locked", false},
                                       {"gauges", QVariantList()}}))
            return nullptr;
        BaseConfigurableAnalysisPage *page = nullptr;
        QTest::qWaitFor([&] {
            page = qobject_cast<BaseConfigurableAnalysisPage *>(m_screen->current_screen());
            return m_screen->pages_count() == pages_before + 1 && page && page == m_screen->pages().last()
                   && page->is_initialized();
        }, 10000);
        QTest::qWait(600);
        return page && !page->locked() && page == m_screen->pages().last() ? page : nullptr;
    }

    // "Add gauge" from the page's menu and the kind ticked in the editor's type list.
    void add_gauge_of_kind(const QString &kind)
    {
        click_middle(m_app.window(), find_item(m_app.root(), "preferences_button"));
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = find_item(m_app.root(), "add_gauge_button")) && add->isVisible());
        QTest::qWait(300);
        click_middle(m_app.window(), add);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = ui_driver::find_named(m_app.window(), "gauge_type_list")), 5000);
        QTest::qWait(300);
        int index = -1;
        const QVariantList rows = list->property("model").toList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].toMap().value("name").toString() == kind)
                index = i;
        QVERIFY2(index >= 0, qPrintable(kind));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTest::qWait(300);
        ui_driver::click(m_app.window(), ui_driver::find_in_row(m_app.window(), "gauge_check", "name", kind));
    }

    DashboardScreen *m_screen = nullptr;

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    void the_overview_tab_edits_the_gauge_on_a_page()
    {
        BaseConfigurableAnalysisPage *page = open_empty_page();
        QVERIFY(page);
        add_gauge_of_kind(QStringLiteral("Overview"));
        if (QTest::currentTestFailed())
            return;

        // The editor moves on to "Settings": the panel's rows; coolant pressure switched on.
        QQuickItem *coolant = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((coolant = row_switch("Coolant pressure")), 5000);
        QTest::qWait(500);
        QVERIFY(!coolant->property("checked").toBool());
        ui_driver::click(m_app.window(), coolant);
        QTRY_VERIFY(coolant->property("checked").toBool());
        QTest::qWait(300);
        m_app.save_screenshots(QStringLiteral("overview_tab_dashboard"));
        ui_driver::click(m_app.window(), ui_driver::find_button(m_app.window(), "SAVE"));
        QTRY_VERIFY(!ui_driver::find_button(m_app.window(), "SAVE"));

        // The page's new gauge holds the options and their channels.
        ChannelAnalysisWidget *host = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
                if (static_cast<ChannelAnalysisWidget *>(item)->gauge_config().contains("Settings"))
                    host = static_cast<ChannelAnalysisWidget *>(item);
            return host != nullptr;
        }());
        const QVariantMap settings = host->gauge_config().map("Settings")->to_variant_map();
        const QVariantMap options = settings.value("overview").toMap().value("overview_prefs").toMap();
        QCOMPARE(options.value("coolant_press_en").toString(), QString("1"));
        QCOMPARE(options.value("tire_zones_lf").toString(), QString("4"));
        const QStringList channels = settings.value("channel").toStringList();
        QCOMPARE(channels.mid(0, 5), (QStringList{"EngineTemp", "CoolantPres", "OilTemp", "OilPress", "FuelLevel"}));
        QCOMPARE(channels.size(), 25);
    }

    // Each kind's settings tab in the editor of a gauge added to a page: its panel's first rows
    // are there, at a desktop and at a phone size (screenshots <kind>_tab_dashboard_*.png).
    void a_kind_shows_its_settings_tab_in_the_editor_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tab");  // the tab to open, "" for the one the editor shows
        QTest::addColumn<QString>("title"); // a row of the tab's panel
        QTest::newRow("thermal") << "Thermal Image" << "" << "Channel prefix";
        QTest::newRow("bitmap") << "Bitmap" << "Settings" << "Keep aspect ratio";
        QTest::newRow("track") << "Track Map" << "Track" << "";
    }

    void a_kind_shows_its_settings_tab_in_the_editor()
    {
        QFETCH(QString, kind);
        QFETCH(QString, tab);
        QFETCH(QString, title);
        QVERIFY(open_empty_page());
        add_gauge_of_kind(kind);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(800);
        if (!tab.isEmpty()) {
            QQuickItem *button = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((button = ui_driver::find_button(m_app.window(), tab)), 5000);
            ui_driver::click(m_app.window(), button);
            QTest::qWait(800);
        }
        if (!title.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!ui_driver::find_all(m_app.window(), [&title](QQuickItem *item) {
                                         return item->isVisible() && item->property("title").toString() == title;
                                     }).isEmpty(),
                                     5000);
        }
        m_app.save_screenshots(QString(kind).replace(' ', '_').toLower() + QStringLiteral("_tab_dashboard"));
        QQuickItem *cancel = ui_driver::find_button(m_app.window(), "CANCEL");
        QVERIFY(cancel);
        ui_driver::click(m_app.window(), cancel);
        QTRY_VERIFY(!ui_driver::find_button(m_app.window(), "CANCEL"));
    }
};

QTEST_MAIN(TestSettingsTabsDashboard)
#include "tst_settings_tabs_dashboard.moc"
