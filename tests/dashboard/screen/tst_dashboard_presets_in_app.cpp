// Dashboard presets in the running application against the dev service: the signed-in demo
// racer opens a past competitor's dashboard, "Add" in the customization menu opens "Import
// Dashboard" with the store's "Track Day Dashboard" in its System tab, the row opens its
// details, and IMPORT adds the page. Screenshots (presets_import_*, presets_detail_*,
// presets_save_*, presets_manage_* at 1200 x 675 and 500 x 888) stay in the test's build folder.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "dashboard/screen/dashboard_screen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using testing::find_item;

// Holds a single scenario that runs from start to end in one application, so each dialog has to be
// gone before the next menu visit. The helpers search from the root given by the fixture, which
// also owns the window.
class TestDashboardPresetsInApp : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;

    // Walks the whole tree without stopping, so with several matches the last one in traversal
    // order wins. Gives null when no visible item with a width carries exactly this text.
    QQuickItem *shown_text(const QString &text) const
    {
        QQuickItem *found = nullptr;
        for (QQuickItem *item : tree_find_item_class(m_app.root(), QQuickItem::staticMetaObject))
            if (item->isVisible() && item->width() > 0 && item->property("text").toString() == text)
                found = item;
        return found;
    }
    // Finds the dialog by object name and tests existence, not visibility: waiting for null means
    // waiting until the object has left the tree.
    QObject *dialog(const char *name) const { return m_app.root()->findChild<QObject *>(QString::fromLatin1(name)); }
    void menu_button(const char *name)
    {
        click_middle(m_app.window(), find_item(m_app.root(), QStringLiteral("preferences_button")));
        QQuickItem *button = nullptr;
        // The button is looked up afresh on every try, as it may not exist until the menu has
        // opened.
        QTRY_VERIFY((button = find_item(m_app.root(), QString::fromLatin1(name))) && button->isVisible());
        QTest::qWait(300);
        click_middle(m_app.window(), button);
    }

private slots:
    void initTestCase() { m_app.init_test_case(); }
    void cleanupTestCase() { m_app.cleanup_test_case(); }

    void a_system_preset_imported_in_the_running_application()
    {
        dashboard_testing::PastCompetitor past;
        m_app.open_past_competitor(past, 1);
        // A failed check inside open_past_competitor() returns from that function alone, so the
        // test stops here itself before it uses past.screen.
        if (QTest::currentTestFailed())
            return;
        DashboardScreen *screen = past.screen;
        screen->set_laps_showing(false);
        QTest::qWait(600);
        const int before = screen->pages_count();

        menu_button("add_dashboard_button");
        QTRY_VERIFY(dialog("import_dashboard_dialog"));
        QQuickItem *row = nullptr;
        // The row gets 10 s instead of the usual 5 s of QTRY_VERIFY, since the presets come from
        // the service.
        QTRY_VERIFY_WITH_TIMEOUT((row = shown_text(QStringLiteral("Track Day Dashboard"))), 10000);
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("presets_import"));
        // Found again after the pause and the screenshots rather than through the earlier pointer,
        // so the click goes to the item shown now.
        click_middle(m_app.window(), shown_text(QStringLiteral("Track Day Dashboard")));
        QTRY_VERIFY(dialog("preset_detail_dialog"));
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("presets_detail"));
        click_middle(m_app.window(), shown_text(QStringLiteral("IMPORT")));
        QTRY_COMPARE(screen->pages_count(), before + 1);
        // The page carries the name from the preset's configuration, which differs from the title
        // in the list.
        QCOMPARE(screen->pages().last()->dash_name(), QStringLiteral("Track Day"));
        // A successful import closes this dialog without a click; the two dialogs below need
        // CLOSE.
        QTRY_VERIFY(!dialog("import_dashboard_dialog"));

        menu_button("save_dashboard_button");
        QTRY_VERIFY(dialog("save_dashboard_dialog"));
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("presets_save"));
        click_middle(m_app.window(), shown_text(QStringLiteral("CLOSE")));
        QTRY_VERIFY(!dialog("save_dashboard_dialog"));

        menu_button("manage_presets_button");
        QTRY_VERIFY(dialog("manage_dashboards_dialog"));
        QTest::qWait(1500);
        m_app.save_screenshots(QStringLiteral("presets_manage"));
        click_middle(m_app.window(), shown_text(QStringLiteral("CLOSE")));
        QTRY_VERIFY(!dialog("manage_dashboards_dialog"));
    }
};

QTEST_MAIN(TestDashboardPresetsInApp)
#include "tst_dashboard_presets_in_app.moc"
