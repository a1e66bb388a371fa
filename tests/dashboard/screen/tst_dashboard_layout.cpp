// The dashboard's layout in the running application, at the window sizes of a desktop (1200 x
// 675) and of a phone (500 x 888): the page arrows beside the playback control (above it while it
// takes the whole width), the preferences and lock button in the top right corner, the page area
// making room for the control only while it is shown, and no control of the default dashboard
// lying on another one, locked and unlocked. The screenshots stay in the test's build folder as
// dashboard_layout_<width>x<height>.png and dashboard_layout_<width>x<height>_unlocked.png.
#include "tests/dashboard/screen/dashboard_app_support.h"
#include "dashboard/pages/flow_gauge_view.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::dashboard_testing;

namespace {

struct Control
{
    QString name;
    QRectF rect; // in the window, the part left by the views that clip it
};

// The part of the item a person can see and touch: its rectangle cut by every ancestor that clips.
QRectF shown_rect(const QQuickItem *item)
{
    QRectF rect = scene_rect(item);
    for (const QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem())
        if (parent->clip())
            rect &= scene_rect(parent);
    return rect;
}

// The controls of the dashboard and of the gauges on the page shown.
QList<Control> dashboard_controls(const DashboardApp &app, bool with_add_group)
{
    QList<Control> controls;
    auto add = [&](const QString &name, const QQuickItem *item) {
        if (item && item->isVisible()) {
            const QRectF rect = shown_rect(item);
            if (!rect.isEmpty())
                controls.append({name, rect});
        }
    };
    add("left arrow", app.find("left_arrow"));
    add("right arrow", app.find("right_arrow"));
    add("preferences and lock button", app.find("pref_lock_button"));
    add("playback control", app.find("data_playback_control"));
    add("laps panel handle", app.laps_handle());
    add("page scroll bar", tree_find_item(app.page(), "objectName", QStringLiteral("flow_scroll_bar")));
    if (with_add_group)
        add("Add gauge group", tree_find_item(app.page(), "objectName", QStringLiteral("add_gauge_group")));
    for (ChannelAnalysisWidget *host : app.hosts()) {
        const QString gauge = host->selected_channels().join(QLatin1Char('+'));
        add(QStringLiteral("gear of the %1 gauge").arg(gauge), host->options_panel());
        for (QQuickItem *button : host->option_buttons())
            add(QStringLiteral("option button of the %1 gauge").arg(gauge), button);
    }
    return controls;
}

QString overlaps(const QList<Control> &controls)
{
    QStringList found;
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i].rect.intersects(controls[j].rect))
                found << QStringLiteral("%1 %2 on %3 %4")
                             .arg(controls[i].name, QDebug::toString(controls[i].rect), controls[j].name,
                                  QDebug::toString(controls[j].rect));
    return found.join(QLatin1String("; "));
}

// A host of the page has its "Add Gauge" dialog open.
bool adding_dialog_open(QQuickItem *page)
{
    for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject)) {
        auto *host = static_cast<ChannelAnalysisWidget *>(item);
        if (!host->has_current_gauge() && host->customize_dialog()
            && host->customize_dialog()->property("title").toString() == QLatin1String("Add Gauge"))
            return true;
    }
    return false;
}

QString shot_name(const QQuickWindow *window, const QString &suffix = QString())
{
    return QStringLiteral("dashboard_layout_%1x%2%3.png").arg(window->width()).arg(window->height()).arg(suffix);
}

// Drags the page's scroll bar down to its end, as a person does with the mouse.
bool scroll_to_end(DashboardApp &app, QQuickItem *page)
{
    QQuickItem *flick = tree_find_item(page, "objectName", QStringLiteral("flow_scroll"));
    QQuickItem *bar = tree_find_item(page, "objectName", QStringLiteral("flow_scroll_bar"));
    if (!flick || !bar)
        return false;
    if (flick->property("atYEnd").toBool())
        return true; // it all fits
    if (!bar->isVisible())
        return false;
    auto *handle = bar->property("contentItem").value<QQuickItem *>();
    const QPointF from = scene_rect(handle).center();
    const QPointF to(from.x(), scene_rect(bar).bottom() - 1);
    QTest::mousePress(app.window, Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(app.window, (from + (to - from) * step / 10.0).toPoint(), 10);
    QTest::mouseRelease(app.window, Qt::LeftButton, {}, to.toPoint(), 10);
    return DashboardApp::wait_for([flick] { return flick->property("atYEnd").toBool(); }, 3000);
}

} // namespace

class TestDashboardLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    // The arrows 45 x 45 at 15 from the bottom corners (raised above the control while it takes
    // the whole width), the preferences and lock button 20 from the top right corner, the page
    // area 5 from the edges and above the control while the control is shown.
    void controls_make_room_for_the_playback_control_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QSize>("resize");
        QTest::newRow("1200 x 675") << false << QSize();
        QTest::newRow("500 x 888") << true << QSize();
        QTest::newRow("480 x 800, the control as wide as the window") << true << QSize(480, 800);
    }
    void controls_make_room_for_the_playback_control()
    {
        QFETCH(bool, phone);
        QFETCH(QSize, resize);
        DashboardApp app(phone);
        QVERIFY(app.open());
        if (resize.isValid())
            app.window->resize(resize);
        DashboardScreen *screen = app.screen;
        DataPlaybackControl *control = app.playback();
        QQuickItem *playback = app.find("data_playback_control");
        QVERIFY(control && playback);
        const bool full_width = resize.isValid() && resize.width() < 500;
        QTRY_COMPARE(control->layout_mode(), full_width ? 1 : 0);
        QTRY_COMPARE(screen->width(), app.window->width());
        const double w = screen->width();
        const double h = screen->height();
        const double ph = playback->height();
        QCOMPARE(ph, 88.0);

        // The laps panel slides away from the control when its handle is pressed.
        QVERIFY(app.hide_laps_panel());

        auto check = [&](bool shown) {
            const double arrows_y = h - 15 - 45 - (shown && full_width ? ph : 0);
            QTRY_COMPARE(rect_in(app.find("left_arrow"), screen), QRectF(15, arrows_y, 45, 45));
            QCOMPARE(rect_in(app.find("right_arrow"), screen), QRectF(w - 60, arrows_y, 45, 45));
            QCOMPARE(rect_in(app.find("pref_lock_button"), screen), QRectF(w - 70, 20, 50, 50));
            QCOMPARE(rect_in(screen->tabs(), screen), QRectF(5, 5, w - 10, h - 5 - (shown ? ph : 5)));
        };
        check(true);
        // Collapsed, the control leaves the page area and the arrows their places at the edges.
        app.click_at(scene_rect(app.find("collapse_button")).center());
        QTRY_VERIFY(!control->visible());
        check(false);
        QTest::qWait(700); // the fold has ended
        app.click_at(scene_rect(app.find("collapse_button")).center());
        QTRY_VERIFY(control->visible());
        check(true);
    }

    // The default dashboard with two recorded laps ticked: no control lies on another one, on
    // the locked page as it comes and on the page unlocked with its end shown; the page's last
    // row and its "Add gauge group" button are then above the control, and the button works.
    void default_dashboard_controls_do_not_overlap_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200 x 675") << false;
        QTest::newRow("500 x 888") << true;
    }
    void default_dashboard_controls_do_not_overlap()
    {
        QFETCH(bool, phone);
        DashboardApp app(phone);
        QVERIFY(app.open());
        QCOMPARE(app.window->size(), phone ? QSize(500, 888) : QSize(1200, 675));
        const QList<SourceRef> laps{SourceRef(1, RECORDED_EVENTDEVICE), SourceRef(2, RECORDED_EVENTDEVICE)};
        QVERIFY(app.tick_lap(1));
        QVERIFY(app.tick_lap(2));
        QTRY_VERIFY_WITH_TIMEOUT(app.page_has_data(laps), 10000);
        // The laps panel goes with its handle.
        QVERIFY(app.hide_laps_panel());
        // The gauges' panels have settled and the rows' buttons slid away.
        QTest::qWait(5500);
        BaseConfigurableAnalysisPage *page = app.page();
        QVERIFY2(page->locked(), qPrintable(page->dash_name()));
        QVERIFY(app.hosts().size() >= 6);
        const QList<Control> locked = dashboard_controls(app, false);
        QVERIFY(app.window->grabWindow().save(shot_name(app.window)));
        QVERIFY2(overlaps(locked).isEmpty(), qPrintable(overlaps(locked)));

        // Unlocked with the lock button, the page shows its end when its bar is dragged down.
        QQuickItem *lock = app.find("lock_button");
        QVERIFY(lock);
        app.click_at(scene_rect(lock).center());
        QTRY_VERIFY(!page->locked());
        QVERIFY(scroll_to_end(app, page));
        QQuickItem *add_group = tree_find_item(page, "objectName", QStringLiteral("add_gauge_group"));
        QTRY_VERIFY(add_group->isEnabled() && add_group->opacity() == 1.0);
        QTest::qWait(5500);
        const QList<Control> unlocked = dashboard_controls(app, true);
        QVERIFY(app.window->grabWindow().save(shot_name(app.window, "_unlocked")));
        QVERIFY2(overlaps(unlocked).isEmpty(), qPrintable(overlaps(unlocked)));

        // The last row and the button lie whole in the page area, above the control.
        const QRectF area = scene_rect(app.screen->tabs());
        const QRectF playback = scene_rect(app.find("data_playback_control"));
        QVERIFY(area.bottom() <= playback.top());
        QVERIFY2(area.contains(scene_rect(add_group)), qPrintable(QDebug::toString(scene_rect(add_group))));
        double last_row_bottom = 0;
        for (ChannelAnalysisWidget *host : app.hosts())
            last_row_bottom = std::max(last_row_bottom, scene_rect(host).bottom());
        QVERIFY(last_row_bottom <= area.bottom());
        // A press on it adds a row and opens the new gauge's "Add Gauge" dialog.
        auto *flow = qobject_cast<FlowGaugeView *>(page);
        QVERIFY(flow);
        const int rows = flow->gauge_panels().size();
        app.click_at(scene_rect(add_group).center());
        QTRY_COMPARE(flow->gauge_panels().size(), rows + 1);
        QTRY_VERIFY_WITH_TIMEOUT(adding_dialog_open(page), 5000);
    }
};

QTEST_MAIN(TestDashboardLayout)
#include "tst_dashboard_layout.moc"
