#pragma once

// The running application with its dashboard open, as a person gets there: the demo racer signs
// in, a competitor of the live event is chosen (the main frame builds the dashboard in its tab
// container and lists the competitor's laps), and lap rows are ticked with the mouse. The window
// is the application's own: 1200 x 675, or 500 x 888 with the environment variable `phone`.
#include "tests/app/support/dev_app.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace brimla::dashboard_testing {

// A recorded competitor of the live event (no live stream): event device 2 with 12 laps.
constexpr int RECORDED_EVENTDEVICE = 2;

class DashboardApp
{
public:
    explicit DashboardApp(bool phone, int parts = testing::DevServices::LapStreams)
        : m_home_before(qgetenv("HOME"))
    {
        // A new user in a home of its own: the default pages as the dashboard seeds them, and
        // nothing shared with tests running beside this one.
        qputenv("HOME", m_home.path().toLocal8Bit());
        if (phone)
            qputenv("phone", "1");
        else
            qunsetenv("phone");
        m_started = dev.start(parts);
        if (m_started)
            application = std::make_unique<Application>(dev.options(&store));
    }
    ~DashboardApp()
    {
        application.reset();
        qunsetenv("phone");
        qputenv("HOME", m_home_before);
    }

    // Signs in and opens the dashboard with the event device's laps listed.
    bool open(int eventdevice = RECORDED_EVENTDEVICE)
    {
        if (!m_started || !application->load())
            return false;
        window = application->window();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        // The display's own pointer goes to its far corner, off every test's window: windows of
        // tests running beside this one come and go on the display, and each time the window
        // would hear of that pointer again (hovering the laps panel keeps it from hiding).
        QCursor::setPos(window->screen(), window->screen()->geometry().bottomRight());
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        if (!wait_for([&] { return application->frame()->signed_in(); }))
            return false;
        return list(eventdevice);
    }

    // Chooses the event device as a competitor row of the event page does (a person opens the
    // Events tab for it once the dashboard is there); true once its laps are listed.
    bool list(int eventdevice)
    {
        const int listed = screen ? screen->listed_count() : 0;
        if (screen) {
            application->frame()->on_view_events(QString());
            if (!wait_for([&] { return !window_shows(screen); }))
                return false;
        }
        application->frame()->on_eventdevice_selected(
            dev.service.base_url() + QStringLiteral("/api/v1/eventdevices/%1").arg(eventdevice));
        if (!wait_for([&] { return (screen = qobject_cast<DashboardScreen *>(find("dashboard_screen"))); }))
            return false;
        // Listed, and the dashboard's tab has slid into the window.
        return wait_for([&] {
            return screen->listed_count() == listed + 1 && !screen->laps_view()->laps_loading()
                   && screen->current_screen() && screen->pages_count() > 0 && window_shows(screen);
        }) && settle_laps_panel();
    }

    // The laps panel has ended the slide an entry starts (0.25 s later, 0.5 s long), and the
    // half second after a show in which it does not hide by itself is over.
    bool settle_laps_panel()
    {
        uix::FlyinPanelLogic *panel = laps_panel();
        const bool shown = wait_for([&] {
            return !screen->laps_show_pending() && (panel->is_hidden() || panel->slide_x() == panel->shown_x());
        });
        QTest::qWait(600);
        return shown;
    }

    // Sends the laps panel away with its handle, as a person does, and waits until it has
    // slid out. The panel may already be going by itself (a second after a pointer move
    // beside it while a lap is ticked): a press on the handle of a hidden panel would bring
    // it back, so the handle is pressed only while the panel stays shown.
    bool hide_laps_panel()
    {
        uix::FlyinPanelLogic *panel = laps_panel();
        auto settled = [&] { return panel->slide_x() == panel->slide_target() && !screen->laps_show_pending(); };
        if (!wait_for(settled))
            return false;
        if (!panel->is_hidden() && !panel->hide_pending())
            click_at(laps_handle()->mapRectToScene(QRectF(QPointF(), laps_handle()->size())).center());
        return wait_for([&] { return settled() && panel->is_hidden() && panel->slide_x() == panel->hidden_x(); });
    }

    // The item lies whole in the window.
    bool window_shows(const QQuickItem *item) const
    {
        return QRectF(QPointF(), window->size()).contains(item->mapRectToScene(QRectF(QPointF(), item->size())));
    }

    QQuickItem *find(const QString &name) const { return testing::find_item(window->contentItem(), name); }

    // Ticks the lap's row of the event device with the mouse; true once the lap is shown.
    bool tick_lap(int number, int eventdevice = RECORDED_EVENTDEVICE)
    {
        const int row = row_of(number, eventdevice);
        QQuickItem *list = tree_find_item(screen->laps_view(), "objectName", QStringLiteral("laps_list"));
        if (row < 0 || !list)
            return false;
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* centre */));
        QQuickItem *box = nullptr;
        if (!wait_for([&] { return (box = lap_box(list, row)) && box->isEnabled(); }))
            return false;
        click_middle(window, box);
        const SourceRef source(number, eventdevice);
        return wait_for([&] { return screen->sources()->is_selected(source); });
    }

    // The page shown and its hosts that hold a gauge.
    BaseConfigurableAnalysisPage *page() const
    {
        return qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen());
    }
    QList<ChannelAnalysisWidget *> hosts() const { return page() ? page()->analysis_widgets() : QList<ChannelAnalysisWidget *>(); }
    // The host of the page shown whose gauge shows the channel.
    ChannelAnalysisWidget *host_of(const QString &channel) const
    {
        for (ChannelAnalysisWidget *host : hosts())
            if (host->selected_channels().contains(channel) && host->gauge())
                return host;
        return nullptr;
    }
    // Every host of the page shown holds the laps' data.
    bool page_has_data(const QList<SourceRef> &laps) const
    {
        const QList<ChannelAnalysisWidget *> all = hosts();
        if (all.isEmpty())
            return false;
        for (ChannelAnalysisWidget *host : all)
            for (const SourceRef &lap : laps) {
                bool held = false;
                for (const ChannelKey &key : host->channel_data().keys())
                    held = held || key.second == lap;
                if (!held)
                    return false;
            }
        return true;
    }

    DataPlaybackControl *playback() const { return qobject_cast<DataPlaybackControl *>(screen->playback_control()); }
    // The laps panel's logic (FlyinPanelLogic).
    uix::FlyinPanelLogic *laps_panel() const
    {
        return screen->laps_flyin()->property("logic").value<uix::FlyinPanelLogic *>();
    }

    // The laps panel's handle strip, which shows and hides it.
    QQuickItem *laps_handle() const { return screen->laps_flyin()->property("handle_item").value<QQuickItem *>(); }

    // A click, and a pointer move without buttons, at a point of the window.
    void click_at(QPointF point) { QTest::mouseClick(window, Qt::LeftButton, {}, point.toPoint()); }
    void move_to(QPointF point) { QTest::mouseMove(window, point.toPoint()); }
    // A point on the page shown, away from its gauges' controls.
    QPointF point_on_page() const
    {
        QQuickItem *tabs = screen->tabs();
        return tabs->mapToScene(QPointF(tabs->width() * 0.3, tabs->height() * 0.6));
    }

    template <typename Condition> static bool wait_for(Condition condition, int timeout_ms = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeout_ms)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    testing::DevServices dev;
    MemoryKeyStore store;
    std::unique_ptr<Application> application;
    QQuickWindow *window = nullptr;
    DashboardScreen *screen = nullptr;

private:
    int row_of(int number, int eventdevice) const
    {
        const auto &rows = screen->laps_view()->rows().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].lap && rows[i].lap->lap_number.toInt() == number
                && rows[i].eventdevice && rows[i].eventdevice->eventdevice_id.toInt() == eventdevice)
                return i;
        return -1;
    }
    static QQuickItem *lap_box(QQuickItem *list, int row)
    {
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
            if (child->isVisible() && child->property("kind").isValid() && child->property("index").toInt() == row)
                return tree_find_item(child, "objectName", QStringLiteral("selected_checkbox"));
        return nullptr;
    }

    QTemporaryDir m_home;
    QByteArray m_home_before;
    bool m_started = false;
};

// An item's rectangle in the window.
inline QRectF scene_rect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(QPointF(), item->size()));
}

// An item's rectangle in another item's coordinates.
inline QRectF rect_in(const QQuickItem *item, const QQuickItem *other)
{
    return other->mapRectFromItem(item, QRectF(QPointF(), item->size()));
}

} // namespace brimla::dashboard_testing
