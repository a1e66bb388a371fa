#pragma once

// What the look editors' tests in the running application share: a page of two gauges of one
// type on a past competitor's dashboard, the way from a gauge's gear to its "Settings" tab
// (gear -> EDIT -> "Settings") and on to the kind's full-window editor, the editor's controls
// moved as a user moves them, and pictures of what the window draws.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "core/quick/item_tree.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/gauge/editor/ui_driver.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <type_traits>
#include <utility>

namespace brimla::editor_testing {

// A gauge of the type ("Analog", "Digital", "Bargraph") on the channel, as a page stores it.
inline QVariantMap gauge_entry(const QString &type, const QString &channel)
{
    return {{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", type}}},
                                   {"Channel", QVariantMap{{"channel", channel}}},
                                   {"Splitter height", 300}}}};
}

// The frame of one kind's editor test (the test class derives from it): the application, its
// dashboard and the page of two gauges of the kind, and the steps to the kind's Settings tab
// (`Tab`) and editor.
template <typename Gauge, typename Tab> class EditorDashboardCase : public QObject
{
protected:
    using Editor = std::remove_pointer_t<decltype(std::declval<Tab &>().editor())>;

    // For initTestCase(): the application against the dev service, the past competitor's
    // dashboard with its laps list hidden, and a page named `dash_name` of two gauges of the
    // type on "Speed" added and shown.
    void open_page(const QString &dash_name, const QString &type)
    {
        m_app.init_test_case();
        dashboard_testing::PastCompetitor past = m_app.past_competitor();
        QVERIFY(past.device);
        m_app.select(past);
        QVERIFY(past.screen);
        m_screen = past.screen;
        dashboard_testing::wait_past_laps_auto_hide();
        m_screen->set_laps_showing(false);
        QTest::qWait(600);
        const int before = m_screen->pages_count();
        const QVariantMap page{{"dash_type", "flowgauge"},
                               {"dash_name", dash_name},
                               {"locked", false},
                               {"gauges", QVariantList{QVariantList{gauge_entry(type, "Speed"), gauge_entry(type, "Speed")}}}};
        QVERIFY(m_screen->_add_dashboard(page));
        // The new page, once it is the one shown.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->pages_count() == before + 1 &&
                                     (m_page = qobject_cast<BaseConfigurableAnalysisPage *>(m_screen->current_screen())) &&
                                     m_page == m_screen->pages().last() && m_page->dash_name() == dash_name &&
                                     m_page->is_initialized(),
                                 10000);
    }

    // The page's hosts of a gauge of the kind, in the order of the item tree.
    QList<ChannelAnalysisWidget *> hosts() const
    {
        if (!m_page)
            return {};
        QList<ChannelAnalysisWidget *> out;
        for (QQuickItem *item : tree_find_item_class(m_page, ChannelAnalysisWidget::staticMetaObject))
            if (auto *host = static_cast<ChannelAnalysisWidget *>(item); qobject_cast<Gauge *>(host->gauge()))
                out << host;
        return out;
    }

    // The last item shown with the text.
    QQuickItem *shown_text(const QString &text) const
    {
        QQuickItem *found = nullptr;
        for (QQuickItem *item : tree_find_item_class(m_app.window()->contentItem(), QQuickItem::staticMetaObject))
            if (item->isVisible() && item->width() > 0 && item->property("text").toString() == text)
                found = item;
        return found;
    }

    // The kind's Settings tab that is shown, or null.
    Tab *settings_tab() const
    {
        for (QQuickItem *item : tree_find_item_class(m_app.window()->contentItem(), Tab::staticMetaObject))
            if (item->isVisible())
                return static_cast<Tab *>(item);
        return nullptr;
    }

    // The gauge's gear -> EDIT -> "Settings": the kind's Settings tab (null when it does not show).
    Tab *open_settings_tab(ChannelAnalysisWidget *host)
    {
        QQuickWindow *window = m_app.window();
        QQuickItem *gear = host->options_panel();
        if (!gear)
            return nullptr;
        // Shown, and inside the window: on a busy machine the page may still be sliding in.
        (void)QTest::qWaitFor(
            [&] {
                const QPointF middle = gear->mapToScene(QPointF(gear->width() / 2, gear->height() / 2));
                return gear->property("button_level").toDouble() == 1.0
                       && QRectF(0, 0, window->width(), window->height()).contains(middle);
            },
            5000);
        dashboard_testing::click_middle(window, gear);
        QQuickItem *edit = nullptr;
        (void)QTest::qWaitFor([&] { return (edit = shown_text("EDIT")) != nullptr; }, 5000);
        QTest::qWait(300);
        dashboard_testing::click_middle(window, edit);
        (void)QTest::qWaitFor(
            [&] { return host->customize_dialog() && host->customize_dialog()->property("opened").toBool(); }, 5000);
        QQuickItem *tab = nullptr;
        (void)QTest::qWaitFor([&] { return (tab = ui_driver::find_button(window, "Settings")) != nullptr; }, 5000);
        QTest::qWait(500);
        dashboard_testing::click_middle(window, tab);
        Tab *view = nullptr;
        (void)QTest::qWaitFor([&] { return (view = settings_tab()) != nullptr && view->width() > 0; }, 5000);
        QTest::qWait(500);
        return view;
    }

    // The tab's editor button: the kind's editor once its dialog is open (null when it does not
    // show).
    Editor *open_editor(Tab *view)
    {
        dashboard_testing::click_middle(m_app.window(), view->property("editor_button").template value<QQuickItem *>());
        Editor *editor = nullptr;
        (void)QTest::qWaitFor([&] {
            editor = view->editor();
            return editor && editor->isVisible() && editor->width() > 100 &&
                   view->editor_dialog()->property("opened").toBool();
        }, 8000);
        QTest::qWait(800);
        return editor;
    }

    // The shown dialog button with the text, clicked.
    void press_dialog_button(const QString &text)
    {
        QQuickItem *button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = ui_driver::find_button(m_app.window(), text)), 5000);
        ui_driver::click(m_app.window(), button);
    }

    // The gauge editor closed by its SAVE or CANCEL, once a dialog closed before has left.
    void close_gauge_editor(ChannelAnalysisWidget *host, const QString &button)
    {
        QTest::qWait(800);
        EditorDashboardCase::press_dialog_button(button);
        QTRY_VERIFY(!host->customize_dialog() || !host->customize_dialog()->property("opened").toBool());
        QTest::qWait(500);
    }

    dashboard_testing::AppDashboardFixture m_app;
    DashboardScreen *m_screen = nullptr;
    BaseConfigurableAnalysisPage *m_page = nullptr;
};

// Every shown button with the text clicked, one after the other, until none is left.
inline void press_every(QQuickWindow *window, const QString &text)
{
    QQuickItem *button = nullptr;
    while ((button = ui_driver::find_button(window, text))) {
        ui_driver::click(window, button);
        QTest::qWait(600);
    }
}

// A slider row of the editor by its object name, moved to a value as a user's drag does.
inline void move_slider(QQuickItem *editor, const char *row_name, double value)
{
    QQuickItem *row = editor->findChild<QQuickItem *>(QString::fromLatin1(row_name));
    QVERIFY2(row, row_name);
    QQuickItem *slider = row->property("slider").value<QQuickItem *>();
    QVERIFY(slider);
    slider->setProperty("value", value);
    QMetaObject::invokeMethod(slider, "moved");
}

// The item's part of the window's picture.
inline QImage grab(QQuickWindow *window, QQuickItem *item)
{
    const QImage whole = window->grabWindow();
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal dpr = whole.devicePixelRatio();
    return whole.copy(QRect(qRound(r.x() * dpr), qRound(r.y() * dpr), qRound(r.width() * dpr), qRound(r.height() * dpr)));
}

// An item drawn on its own (what the page shows over it, such as the gears, left out).
inline QImage drawn(QQuickItem *item)
{
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return QImage();
    QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait(5000))
        return QImage();
    return result->image();
}

} // namespace brimla::editor_testing
