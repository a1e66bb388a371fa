// The overview's Settings tab in the running application against the dev service: a person adds
// the car overview to a new dashboard page through "Add gauge", switches a sensor on in the tab
// the editor moves to, and saves; the page's gauge then holds the options and the channels they
// enable. The screenshot (overview_tab_dashboard.png) is kept in the test's build folder.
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

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    void the_overview_tab_edits_the_gauge_on_a_page()
    {
        dashboard_testing::PastCompetitor past = m_app.past_competitor();
        QVERIFY(past.device);
        m_app.select(past);
        if (QTest::currentTestFailed())
            return;
        DashboardScreen *screen = past.screen;
        dashboard_testing::wait_past_laps_auto_hide();
        screen->set_laps_showing(false);
        QTest::qWait(600);

        // A new page, unlocked; "Add gauge"; the overview ticked in the type list.
        const int pages_before = screen->pages_count();
        click_middle(m_app.window(), find_item(m_app.root(), "preferences_button"));
        QQuickItem *add_page = nullptr;
        QTRY_VERIFY((add_page = find_item(m_app.root(), "add_dashboard_button")) && add_page->isVisible());
        QTest::qWait(300);
        click_middle(m_app.window(), add_page);
        QTRY_COMPARE(screen->pages_count(), pages_before + 1);
        BaseConfigurableAnalysisPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()))
                    && page == screen->pages().last());
        QTest::qWait(600);
        if (page->locked())
            click_middle(m_app.window(), find_item(m_app.root(), "lock_button"));
        QTRY_VERIFY(!page->locked());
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
            if (rows[i].toMap().value("name").toString() == QLatin1String("Overview"))
                index = i;
        QVERIFY(index >= 0);
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTest::qWait(300);
        ui_driver::click(m_app.window(), ui_driver::find_in_row(m_app.window(), "gauge_check", "name", "Overview"));

        // The editor moves on to "Settings": the panel's rows; coolant pressure switched on.
        QQuickItem *coolant = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((coolant = row_switch("Coolant pressure")), 5000);
        QTest::qWait(500);
        QVERIFY(!coolant->property("checked").toBool());
        ui_driver::click(m_app.window(), coolant);
        QTRY_VERIFY(coolant->property("checked").toBool());
        QTest::qWait(300);
        QVERIFY(m_app.window()->grabWindow().save(QStringLiteral("overview_tab_dashboard.png")));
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
};

QTEST_MAIN(TestSettingsTabsDashboard)
#include "tst_settings_tabs_dashboard.moc"
