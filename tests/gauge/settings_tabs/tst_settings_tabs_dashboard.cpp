// The overview's Settings tab in the running application against the dev service: a person adds
// the car overview to a new dashboard page through "Add gauge", switches a sensor on in the tab
// the editor moves to, and saves; the page's gauge then holds the options and the channels they
// enable. The screenshot (overview_tab_dashboard.png) is kept in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge/editor/ui_driver.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using testing::find_item;

class TestSettingsTabsDashboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QByteArray m_previous_home = qgetenv("HOME");
    testing::DevServices m_dev;
    MemoryKeyStore m_store;
    std::unique_ptr<Application> m_application;
    QQuickWindow *m_window = nullptr;

    QQuickItem *root() const { return m_window->contentItem(); }

    // The switch of the settings row with the title.
    QQuickItem *row_switch(const QString &title)
    {
        const auto found = ui_driver::find_all(m_window, [&title](QQuickItem *item) {
            QQuickItem *row = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
            return item->objectName() == QLatin1String("setting_switch") && row
                   && row->property("title").toString() == title;
        });
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    void initTestCase()
    {
        testing::init_app_test_case();
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(m_dev.start(testing::DevServices::LapStreams));
        m_application = std::make_unique<Application>(m_dev.options(&m_store));
        QVERIFY(m_application->load());
        m_window = m_application->window();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        testing::type_sign_in(m_window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY_WITH_TIMEOUT(m_application->frame()->signed_in(), 10000);
        QTRY_VERIFY(!find_item(root(), "login_content") || !find_item(root(), "login_content")->isVisible());
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qputenv("HOME", m_previous_home);
    }

    void the_overview_tab_edits_the_gauge_on_a_page()
    {
        qint64 device = 0;
        for (const dev::DevEventDevice &entry : m_dev.service.data().eventdevices)
            if (entry.event_id == 2 && !device)
                device = entry.id;
        QVERIFY(device);
        m_application->frame()->on_eventdevice_selected(m_dev.service.base_url() +
                                                        QStringLiteral("/api/v1/eventdevices/%1").arg(device));
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = qobject_cast<DashboardScreen *>(find_item(root(), "dashboard_screen"))), 10000);
        QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
        screen->set_laps_showing(false);
        QTest::qWait(600);

        // A new page, unlocked; "Add gauge"; the overview ticked in the type list.
        const int pages_before = screen->pages_count();
        click_middle(m_window, find_item(root(), "preferences_button"));
        QQuickItem *add_page = nullptr;
        QTRY_VERIFY((add_page = find_item(root(), "add_dashboard_button")) && add_page->isVisible());
        QTest::qWait(300);
        click_middle(m_window, add_page);
        QTRY_COMPARE(screen->pages_count(), pages_before + 1);
        BaseConfigurableAnalysisPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()))
                    && page == screen->pages().last());
        QTest::qWait(600);
        if (page->locked())
            click_middle(m_window, find_item(root(), "lock_button"));
        QTRY_VERIFY(!page->locked());
        click_middle(m_window, find_item(root(), "preferences_button"));
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = find_item(root(), "add_gauge_button")) && add->isVisible());
        QTest::qWait(300);
        click_middle(m_window, add);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = ui_driver::find_named(m_window, "gauge_type_list")), 5000);
        QTest::qWait(300);
        int index = -1;
        const QVariantList rows = list->property("model").toList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].toMap().value("name").toString() == QLatin1String("Overview"))
                index = i;
        QVERIFY(index >= 0);
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTest::qWait(300);
        ui_driver::click(m_window, ui_driver::find_in_row(m_window, "gauge_check", "name", "Overview"));

        // The editor moves on to "Settings": the panel's rows; coolant pressure switched on.
        QQuickItem *coolant = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((coolant = row_switch("Coolant pressure")), 5000);
        QTest::qWait(500);
        QVERIFY(!coolant->property("checked").toBool());
        ui_driver::click(m_window, coolant);
        QTRY_VERIFY(coolant->property("checked").toBool());
        QTest::qWait(300);
        QVERIFY(m_window->grabWindow().save(QStringLiteral("overview_tab_dashboard.png")));
        ui_driver::click(m_window, ui_driver::find_button(m_window, "SAVE"));
        QTRY_VERIFY(!ui_driver::find_button(m_window, "SAVE"));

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
