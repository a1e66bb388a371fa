#pragma once

// The set-up of the gauges' tests in the running application: a HOME of their own, the dev
// service with its lap streams, the application shown and the demo racer signed in; then a
// competitor of a past event opened on the dashboard, and laps ticked in its laps list as a
// person ticks them.
#include "tests/app/support/dev_app.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "core/quick/item_tree.h"

#include <QFile>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>

namespace brimla::dashboard_testing {

// The page's gauges of one kind.
template <typename Gauge> QList<Gauge *> gauges_on(QQuickItem *page)
{
    QList<Gauge *> out;
    for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
        if (auto *gauge = qobject_cast<Gauge *>(static_cast<ChannelAnalysisWidget *>(item)->gauge()))
            out << gauge;
    return out;
}

// The past event of the dev service's data.
constexpr qint64 PAST_EVENT = 2;

// The competitor chosen: its event device, the number of its last lap, and the dashboard once
// it shows.
struct PastCompetitor
{
    qint64 device = 0;
    int last = 0;
    DashboardScreen *screen = nullptr;
};

// The time after an entry in which the laps list shows by itself, and a little more.
inline void wait_past_laps_auto_hide()
{
    QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
}

class AppDashboardFixture
{
public:
    // For initTestCase().
    void init_test_case()
    {
        testing::init_app_test_case();
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(m_dev.start(testing::DevServices::LapStreams));
        QVERIFY(m_shown.open(m_dev.options(&m_shown.store)));
        QVERIFY(m_shown.sign_in());
    }

    // For cleanupTestCase(): the application gone, HOME as it was.
    void cleanup_test_case()
    {
        m_shown.application.reset();
        qputenv("HOME", m_previous_home);
    }

    testing::DevServices &dev() { return m_dev; }
    AppMainFrame *frame() const { return m_shown.frame(); }
    QQuickWindow *window() const { return m_shown.window; }
    QQuickItem *root() const { return m_shown.root; }
    DashboardScreen *dashboard() const
    {
        return qobject_cast<DashboardScreen *>(testing::find_item(root(), QStringLiteral("dashboard_screen")));
    }

    // The first competitor of the past event and its last lap; a device of 0 when there is none.
    PastCompetitor past_competitor() const
    {
        PastCompetitor past;
        for (const dev::DevEventDevice &entry : m_dev.service.data().eventdevices)
            if (entry.event_id == PAST_EVENT && !past.device)
                past.device = entry.id;
        if (past.device)
            past.last = int(m_dev.service.data().laps_of(past.device).size());
        return past;
    }

    // Chooses the competitor as a competitor row of the event page does; `past.screen` once the
    // dashboard is there.
    void select(PastCompetitor &past)
    {
        frame()->on_eventdevice_selected(m_dev.service.base_url()
                                         + QStringLiteral("/api/v1/eventdevices/%1").arg(past.device));
        QTRY_VERIFY_WITH_TIMEOUT((past.screen = dashboard()), 10000);
    }

    // The competitor of the past event with at least `min_laps` laps, chosen; its laps listed,
    // and the time the list shows by itself over.
    void open_past_competitor(PastCompetitor &past, int min_laps)
    {
        past = past_competitor();
        QVERIFY(past.device);
        QVERIFY(past.last >= min_laps);
        select(past);
        if (QTest::currentTestFailed())
            return;
        DashboardScreen *screen = past.screen;
        QTRY_VERIFY_WITH_TIMEOUT(row_of_lap(screen->laps_view()->rows(), past.last) >= 0
                                     && !screen->laps_view()->laps_loading(),
                                 10000);
        wait_past_laps_auto_hide();
    }

    // Screenshots of the window at a landscape desktop size and at a phone's portrait size,
    // saved as <name>_1200x675.png and <name>_500x888.png in the working folder; the window
    // then takes its size back. Each shot waits for the layout to settle at its size.
    void save_screenshots(const QString &name)
    {
        const QSize before = window()->size();
        for (const QSize size : {QSize(1200, 675), QSize(500, 888)}) {
            window()->resize(size);
            QTRY_COMPARE(window()->size(), size);
            QTest::qWait(700);
            QVERIFY(window()->grabWindow().save(
                QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
        }
        window()->resize(before);
        QTRY_COMPARE(window()->size(), before);
        QTest::qWait(500);
    }

    // Ticks the lap's box in the laps fly-in as a person does.
    void tick_lap(DashboardScreen *screen, int number)
    {
        screen->set_laps_showing(true);
        QQuickItem *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const int row = row_of_lap(screen->laps_view()->rows(), number);
                box = lap_check_box(screen->laps_view(), row);
                const QPointF middle = box ? box->mapToScene(QPointF(box->width() / 2, box->height() / 2)) : QPointF();
                return box && box->isEnabled() && QRectF(0, 0, window()->width(), window()->height()).contains(middle);
            }(),
            5000);
        QTest::qWait(800); // slid in and settled
        click_middle(window(), lap_check_box(screen->laps_view(), row_of_lap(screen->laps_view()->rows(), number)));
    }

private:
    QTemporaryDir m_home;
    QByteArray m_previous_home = qgetenv("HOME");
    testing::DevServices m_dev;
    testing::ShownApp m_shown;
};

} // namespace brimla::dashboard_testing
